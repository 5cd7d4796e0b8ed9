// Helpers of the tests that play generated media with the real library:
// where the media are, and answering the player's message boxes.
#pragma once

#include "TestMedia.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>


// Answers the next message box with `button` and keeps its text.
inline void AnswerNextMessage(QString *text, QMessageBox::StandardButton button)
{
  QTimer::singleShot(300, [text, button] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      *text = box->text();
      box->button(button)->click();
    }
  });
}

