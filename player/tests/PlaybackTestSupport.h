// Helpers of the tests that play generated media with the real library:
// where the media are, and answering the player's message boxes and file
// dialogs.
#pragma once

#include "TestMedia.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

// Answers the next message box with `button` and keeps its text.
inline void AnswerNextMessage(QString *text, QMessageBox::StandardButton button) {
  QTimer::singleShot(300, [text, button] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      *text = box->text();
      box->button(button)->click();
    }
  });
}

// Answers the next file dialog as the operator does: types `name` into its
// name field (selectFile() leaves a field that has the focus as it is) and
// accepts; then runs `afterwards`, e.g. to answer a question that follows.
// Keeps the name the dialog proposed in `proposed`.
inline void AnswerNextFileDialog(const QString &name, QString *proposed = nullptr,
                                 const std::function<void()> &afterwards = {}) {
  // Looked for until it shows: the command may take a while to get there.
  auto *poll = new QTimer;
  poll->setInterval(100);
  QObject::connect(poll, &QTimer::timeout, [poll, name, proposed, afterwards] {
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    auto *field = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!field || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    if (proposed) *proposed = dialog->selectedFiles().value(0);
    field->setText(name);
    QMetaObject::invokeMethod(dialog, "accept");
    if (afterwards) afterwards();
  });
  poll->start();
}
