// DVD navigation of the main window: "Open a DVD...", the "Navigation"
// menu with the root and title menus and the "Titles" submenu of titles
// and chapters.
#include "Main.h"

#include "DvdTitles.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

void TFormPlayer::ConnectDvd() {
  connect(OpenaDVD1, &QAction::triggered, this, &TFormPlayer::OpenaDVD1Click);
  connect(GotoRoot1, &QAction::triggered, this, [this] { DvdCommand(ZELVO_DVD_SHOW_ROOT_MENU, 0); });
  connect(GoToTitleMenu1, &QAction::triggered, this, [this] { DvdCommand(ZELVO_DVD_SHOW_TITLE_MENU, 0); });
}

void TFormPlayer::OpenaDVD1Click() {
  // The DVD joins the video list; it plays when the operator starts it.
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Please select a DVD..."));
  if (!folder.isEmpty()) AddFile(folder);
}

void TFormPlayer::DvdCommand(uint32_t property, uint32_t value) {
  Zelvo_DVDSetProperty(Session->Channel(), property, value);
}

void TFormPlayer::SetTitlesInfo() {
  // The submenus are children of "Titles" that clearing it leaves behind.
  const QList<QAction *> items = Titles1->actions();
  Titles1->clear();
  for (QAction *item : items)
    if (QMenu *titleMenu = item->menu()) titleMenu->deleteLater();
  const std::optional<std::vector<int>> titles = ReadDvdTitles(Session->Channel());
  if (!titles) return;
  for (size_t i = 0; i < titles->size(); ++i) {
    const uint32_t title = uint32_t(i + 1);
    const QString caption = QStringLiteral("Title %1").arg(title);
    const int chapters = (*titles)[i];
    if (chapters == 0) {
      connect(Titles1->addAction(caption), &QAction::triggered, this,
              [this, title] { DvdCommand(ZELVO_DVD_PLAY_TITLE, title); });
      continue;
    }
    // A title with chapters is a submenu of its chapters; opening it plays
    // nothing (the audience would see every title the pointer passes).
    // A chapter plays its title, then jumps to it.
    QMenu *titleMenu = Titles1->addMenu(caption);
    for (uint32_t chapter = 1; chapter <= uint32_t(chapters); ++chapter)
      connect(titleMenu->addAction(QStringLiteral("Chapter %1").arg(chapter)), &QAction::triggered, this,
              [this, title, chapter] {
                DvdCommand(ZELVO_DVD_PLAY_TITLE, title);
                if (chapter > 1) DvdCommand(ZELVO_DVD_PLAY_CHAPTER, chapter);
              });
  }
  Navigation1->menuAction()->setVisible(true);
}
