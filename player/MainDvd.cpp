// DVD navigation of the main window: "Open a DVD...", the "Navigation"
// menu with the root and title menus and the "Titles" submenu of titles
// and chapters.
#include "Main.h"

#include "DvdTitles.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

void TFormPlayer::ConnectDvd()
{
  connect(OpenaDVD1, &QAction::triggered, this, &TFormPlayer::OpenaDVD1Click);
  connect(GotoRoot1, &QAction::triggered, this, [this] { DvdCommand(ZELVO_DVD_SHOW_ROOT_MENU, 0); });
  connect(GoToTitleMenu1, &QAction::triggered, this, [this] { DvdCommand(ZELVO_DVD_SHOW_TITLE_MENU, 0); });
}

void TFormPlayer::OpenaDVD1Click()
{
  // The DVD joins the video list; it plays when the operator starts it.
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Please select a DVD..."));
  if (!folder.isEmpty())
    AddFile(folder);
}

void TFormPlayer::DvdCommand(uint32_t property, uint32_t value)
{
  Zelvo_DVDSetProperty(CurrentChannel, property, value);
}

void TFormPlayer::SetTitlesInfo()
{
  // The submenus are children of "Titles" that clearing it leaves behind.
  const QList<QAction *> items = Titles1->actions();
  Titles1->clear();
  for (QAction *item : items)
    if (QMenu *titleMenu = item->menu())
      titleMenu->deleteLater();
  const std::optional<std::vector<int>> titles = ReadDvdTitles(CurrentChannel);
  if (!titles)
    return;
  for (size_t i = 0; i < titles->size(); ++i) {
    const uint32_t title = uint32_t(i + 1);
    const QString caption = QStringLiteral("Title %1").arg(title);
    const int chapters = (*titles)[i];
    if (chapters == 0) {
      connect(Titles1->addAction(caption), &QAction::triggered, this,
              [this, title] { DvdCommand(ZELVO_DVD_PLAY_TITLE, title); });
      continue;
    }
    // A title with chapters is a submenu: opening it is the title's click,
    // so its chapters are then those of the title that plays.
    QMenu *titleMenu = Titles1->addMenu(caption);
    connect(titleMenu, &QMenu::aboutToShow, this, [this, title] { DvdCommand(ZELVO_DVD_PLAY_TITLE, title); });
    for (uint32_t chapter = 1; chapter <= uint32_t(chapters); ++chapter)
      connect(titleMenu->addAction(QStringLiteral("Chapter %1").arg(chapter)), &QAction::triggered, this,
              [this, chapter] { DvdCommand(ZELVO_DVD_PLAY_CHAPTER, chapter); });
  }
  Navigation1->menuAction()->setVisible(true);
}
