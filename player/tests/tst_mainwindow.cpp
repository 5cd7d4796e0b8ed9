// The main window and the settings dialog driven as the operator drives
// them: layout and names, first start, OK/Cancel, closing and restarting,
// icon themes, 144 DPI, a broken settings file, no FreeImage.
#include "DPIFunctions.h"
#include "FormAbout.h"
#include "FormAboutDefs.h"
#include "IconTheme.h"
#include "ImageList.h"
#include "Main.h"
#include "PlayerTestMain.h"
#include "SecondaryDisplay.h"
#include "Settings.h"
#include "SplitterHandle.h"
#include "TrackBar.h"
#include "zelvo.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

namespace {

// Gives an empty string when the settings file is missing or cannot be opened, which the tests
// treat as nothing written.
QString SettingsText() {
  QFile file(SettingsFileName());
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Writes raw bytes, so that a test can plant a settings file that is not valid.
void WriteSettings(const QByteArray &text) {
  QFile file(SettingsFileName());
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// Separators appear as "-" so that a whole menu compares as one list.
QStringList Captions(const QMenu *menu) {
  QStringList captions;
  for (const QAction *action : menu->actions())
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return captions;
}

QStringList Headers(const QTreeView *list) {
  QStringList headers;
  for (int i = 0; i < list->model()->columnCount(); ++i)
    headers << list->model()->headerData(i, Qt::Horizontal).toString();
  return headers;
}

// Renders the button's icon at its icon size and converts it to ARGB32, so it compares pixel for
// pixel with list images converted the same way.
QImage ButtonPicture(const QToolButton *button) {
  return button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Any pixel with nonzero alpha makes it false; a null image counts as transparent.
bool FullyTransparent(const QImage &image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return false;
  return true;
}

// Accepts the message box the next creation step shows.
void AcceptNextMessage(QString *text) {
  // The 300 ms timer fires inside the event loop of the modal box the next step opens; if no
  // message box is modal then, nothing is recorded and text stays as it was.
  QTimer::singleShot(300, [text] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
      *text = box->text();
      box->accept();
    }
  });
}

}  // namespace

// OpenUrl is a slot so QDesktopServices can send https links to it by name; m_opened collects them
// for the F1 test.
class TestMainWindow : public QObject {
  Q_OBJECT
 public slots:
  void OpenUrl(const QUrl &url) { m_opened << url; }

 private slots:
  void init();
  void cleanup();
  void layoutNamesAndCaptions();
  void menus();
  void designSizes();
  void firstStartShowsTheDefaults();
  void splashClosesAfterActivation();
  void okWritesExactlyTheDialogKeys();
  void restartReadsEverythingBack();
  void cancelRestoresTheStoredValues();
  void pickingAThemeReplacesAllElevenPictures();
  void buttonPicturesFollowTheirState();
  void playlistEditorShowsAndHides();
  void at144DpiEverythingIsOneAndAHalfTimesLarger();
  void malformedSettingsFileGivesDefaults();
  void unreadableSettingsFileIsReported();
  void startsWithoutFreeImage();
  void f1OpensTheHomePageFromAnyControl();

 private:
  std::unique_ptr<TFormPlayer> Start();
  QList<QUrl> m_opened;
};

// Each test starts at 96 DPI with no settings file, so a new TFormPlayer sees a first start unless
// the test writes a file.
void TestMainWindow::init() {
  SetScreenDPI(96);
  QFile::remove(SettingsFileName());
}

// Also removes a file written by closing a window, so it cannot reach the next test.
void TestMainWindow::cleanup() { QFile::remove(SettingsFileName()); }

// Shows the window and waits until it is exposed; gives null if that wait fails, which each test
// checks with QVERIFY(player). The window is deleted when the unique_ptr leaves the test's scope.
std::unique_ptr<TFormPlayer> TestMainWindow::Start() {
  auto player = std::make_unique<TFormPlayer>();
  player->show();
  if (!QTest::qWaitForWindowExposed(player.get())) return nullptr;
  return player;
}

void TestMainWindow::layoutNamesAndCaptions() {
  const auto player = Start();
  QVERIFY(player);
  QCOMPARE(player->windowTitle(), QString("Lumivista"));
  QCOMPARE(player->font().family(), QString("Tahoma"));
  QVERIFY(player->font().bold());
  QVERIFY(player->acceptDrops());

  const struct {
    const char *Name;
    const char *Hint;
  } buttons[] = {{"ToolButtonPlay", "Play selected video."},
                 {"ToolButtonPause", "Pause video playback."},
                 {"ToolButtonStepBackward", "Step one frame backward."},
                 {"ToolButtonStepForward", "Step one frame forward."},
                 {"ToolButtonStop", "Stop video playback."},
                 {"ToolButtonRewind", "Rewind video."},
                 {"ToolButtonForward", "Forward video."},
                 {"ToolButtonBlank", "Blank display."},
                 {"ToolButtonMute", "Mute audio."}};
  // Only the toolbar's direct children whose names start with ToolButton are collected, to compare
  // their order with the table below.
  const QList<QToolButton *> onToolBar =
      player->ToolBar1->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
  QStringList order;
  for (QToolButton *button : onToolBar)
    if (button->objectName().startsWith("ToolButton")) order << button->objectName();
  QStringList expectedOrder;
  // Each button in the table must exist somewhere under the window and carry its hint; the same
  // loop builds the expected toolbar order.
  for (const auto &b : buttons) {
    expectedOrder << b.Name;
    auto *button = player->findChild<QToolButton *>(b.Name);
    QVERIFY2(button, b.Name);
    QCOMPARE(button->toolTip(), QString(b.Hint));
  }
  QCOMPARE(order, expectedOrder);
  // Of the toolbar buttons, Blank and Mute are the ones checked to toggle; Play must not.
  QVERIFY(player->ToolButtonBlank->isCheckable());
  QVERIFY(player->ToolButtonMute->isCheckable());
  QVERIFY(!player->ToolButtonPlay->isCheckable());

  // Checks by objectName only that each widget and timer exists.
  for (const char *name :
       {"PanelContainerVideo", "PanelVideo", "Splitter1", "PanelConteinerCommands", "TrackBarVideoPlaybackPosition",
        "TrackBarVolume", "PanelConteinerLists", "ListViewStreams", "SplitterSelections", "GroupBoxPlayList",
        "ListViewSelections", "SpinEditSelectionLoop", "ComboBoxSelectionAspectRatio", "ButtonAddFile",
        "LabelPlaybackPositionValue", "LabelLengthValue"})
    QVERIFY2(player->findChild<QWidget *>(name), name);
  for (const char *name : {"TimerStatus", "TimerSubAdvance", "TimerSplash"})
    QVERIFY2(player->findChild<QTimer *>(name), name);

  QCOMPARE(player->GroupBoxControl->title(), QString(" Control: "));
  QCOMPARE(player->GroupBoxPlayList->title(), QString(" Selection playlist: "));
  QCOMPARE(player->LabelPlaybackPosition->text(), QString("Position:"));
  QCOMPARE(player->LabelLength->text(), QString("Length:"));
  QCOMPARE(player->LabelPlaybackPositionValue->text(), QString("00:00:00.00"));
  QCOMPARE(player->LabelLengthValue->text(), QString("00:00:00.00"));
  QCOMPARE(player->ButtonAddFile->text(), QString("Open media..."));
  QCOMPARE(player->ButtonAddFile->toolTip(), QString("Add video files to the video list..."));
  QCOMPARE(player->ButtonMarkStart->toolTip(), QString("Mark selection's starting position."));
  QCOMPARE(player->ButtonMarkEnd->text(), QString("Mark end"));
  QCOMPARE(player->ButtonAddSelection->toolTip(), QString("Add current selection to playlist."));
  QCOMPARE(player->TrackBarVolume->toolTip(), QString("Set volume."));
  QCOMPARE(Headers(player->ListViewStreams), QStringList({"X", "File name"}));
  QCOMPARE(Headers(player->ListViewSelections),
           QStringList({"X", "File name", "Starting position", "Ending position", "Length", "Loop", "Aspect ratio"}));
  // Eight entries against the seven of the Aspect Ratio menu; the last one is "185 : 100".
  QCOMPARE(player->ComboBoxSelectionAspectRatio->count(), 8);
  QCOMPARE(player->ComboBoxSelectionAspectRatio->itemText(7), QString("185 : 100"));
  QVERIFY(!player->SpinEditSelectionLoop->isVisible());
  QVERIFY(!player->TrackBarVideoPlaybackPosition->isEnabled());

  // Value labels sit 8 pixels right of their captions, under each other.
  QCOMPARE(player->LabelPlaybackPositionValue->x(),
           player->LabelPlaybackPosition->x() + player->LabelPlaybackPosition->width() + 8);
  QCOMPARE(player->LabelLengthValue->x(), player->LabelPlaybackPositionValue->x());
  // The captions start at or right of the volume track bar's right edge, so the two do not
  // overlap.
  QVERIFY(player->LabelPlaybackPosition->x() >= player->TrackBarVolume->x() + player->TrackBarVolume->width());
}

void TestMainWindow::menus() {
  const auto player = Start();
  QVERIFY(player);
  QStringList titles;
  for (QAction *action : player->menuBar()->actions()) titles << action->text();
  QCOMPARE(titles, QStringList({"File", "Options", "View", "Navigation", "Aspect Ratio", "Filters", "About"}));
  QCOMPARE(Captions(player->File1),
           QStringList({"Open File...", "Open a DVD...", "-", "Load Video Playlist...", "Save Video Playlist...", "-",
                        "Load Selection Playlist...", "Save Selection Playlist...", "-", "Exit"}));
  QCOMPARE(Captions(player->Options1), QStringList({"Settings...", "-", "Capture Current Video Frame..."}));
  QCOMPARE(Captions(player->View1), QStringList({"Show Playlist Editor"}));
  QVERIFY(player->ShowSelectionEditor1->isCheckable());
  QCOMPARE(player->ShowSelectionEditor1->statusTip(), QString("Show/hide playlist editor."));
  QCOMPARE(Captions(player->Navigation1), QStringList({"Go To Root", "Go To Title Menu", "Titles"}));
  // The Navigation menu exists, but its entry in the menu bar is hidden.
  QVERIFY(!player->Navigation1->menuAction()->isVisible());
  QCOMPARE(Captions(player->AspectRatio1),
           QStringList({"Original", "4 : 3", "5 : 4", "14 : 9", "16 : 9", "235 : 100", "185 : 100"}));
  // The first of AspectRatioItems is the action named AspectRatioOriginal1, and the items share an
  // exclusive group, so checking one unchecks the others.
  QCOMPARE(player->findChild<QAction *>("AspectRatioOriginal1"), player->AspectRatioItems[0]);
  QVERIFY(player->AspectRatioItems[0]->actionGroup()->isExclusive());
  QVERIFY(player->Filters1->actions().isEmpty());
  QCOMPARE(Captions(player->About1), QStringList({"About..."}));
  QCOMPARE(Captions(player->PopupMenuList),
           QStringList({"Add Video File To List...", "Remove Selected", "Clear The List"}));
  QCOMPARE(Captions(player->PopupMenuPlayList),
           QStringList({"Add Video File...", "Remove Selected", "Clear The List"}));
}

// Pixel sizes at 96 DPI; the 144 DPI test expects each one times 1.5, e.g. 644x622 becomes
// 966x933.
void TestMainWindow::designSizes() {
  const auto player = Start();
  QVERIFY(player);
  QCOMPARE(player->centralWidget()->size(), QSize(644, 622));
  QCOMPARE(player->minimumSize(), QSize(560, 400));
  QCOMPARE(player->PanelConteinerCommands->height(), 350);
  QCOMPARE(player->TrackBarVideoPlaybackPosition->height(), 40);
  QCOMPARE(player->ToolButtonPlay->size(), QSize(39, 38));
  QCOMPARE(player->ToolButtonPlay->iconSize(), QSize(32, 32));
  QCOMPARE(player->ImageListControlIcons->Width(), 32);
  QCOMPARE(player->ImageListStreamIcons->Width(), 16);
  QCOMPARE(player->ImageListPlaylistIcons->Height(), 16);
  QCOMPARE(player->ListViewStreams->columnWidth(1), 580);
  QCOMPARE(player->ListViewSelections->columnWidth(6), 112);
  QCOMPARE(player->SplitterSelections->ControlledHeight(), 126);
  QCOMPARE(player->TimerStatus->interval(), 100);
  QCOMPARE(player->TimerSubAdvance->interval(), 15);
  QCOMPARE(player->TimerSplash->interval(), 1000);
  // If the splash timer is running, the window must already be active.
  QVERIFY(!player->TimerSplash->isActive() || player->isActiveWindow());
}

void TestMainWindow::firstStartShowsTheDefaults() {
  const auto player = Start();
  QVERIFY(player);
  QVERIFY(player->AspectRatioItems[0]->isChecked());
  for (int i = 1; i < AspectModeCount; ++i) QVERIFY(!player->AspectRatioItems[i]->isChecked());
  QCOMPARE(player->TrackBarVolume->value(), 100);
  QVERIFY(!player->ToolButtonMute->isChecked());
  QVERIFY(!player->GroupBoxPlayList->isVisible());
  QVERIFY(!player->ShowSelectionEditor1->isChecked());
  // Renderer index 1 matches the dialog's "VMR9 (default)" entry below.
  QCOMPARE(player->RendererIndex(), 1);
  QVERIFY(player->FormAbout1->Window() && player->FormAbout1->Window()->isVisible());  // splash enabled

  TFormSettings *settings = player->FormSettings;
  settings->show();
  QCOMPARE(settings->windowTitle(), QString("Settings"));
  QCOMPARE(settings->ComboBoxDisplay->currentText(), QString("Auto detect"));
  // One entry per screen plus "Auto detect".
  QCOMPARE(settings->ComboBoxDisplay->count(), QGuiApplication::screens().size() + 1);
  QCOMPARE(settings->ComboBoxRenderer->currentText(), QString("VMR9 (default)"));
  QCOMPARE(settings->SpinEditForwardRewindSeconds->value(), 30);
  QCOMPARE(settings->SpinEditForwardRewindSeconds->minimum(), 1);
  QCOMPARE(settings->SpinEditForwardRewindSeconds->maximum(), 3600);
  QCOMPARE(settings->ComboBoxTheme->currentText(), QString("Blue"));
  QCOMPARE(settings->ComboBoxTheme->maxVisibleItems(), 16);
  QVERIFY(!settings->CheckBoxNoSplash->isChecked());
  QVERIFY(settings->RadioButtonLoop->isChecked());
  QVERIFY(!settings->RadioButtonStop->isChecked());
  // Leaves the dialog as Cancel does.
  settings->ButtonCancel->click();
  QVERIFY(SettingsText().isEmpty());  // Cancel writes nothing
}

// In splash mode the about box hides ButtonOk2; after the window is activated the splash must
// close and TimerSplash stop, with 3000 ms allowed against the timer's 1000 ms interval.
void TestMainWindow::splashClosesAfterActivation() {
  const auto player = Start();
  QVERIFY(player);
  TFormAboutBox *splash = player->FormAbout1->Window();
  QVERIFY(splash && splash->isVisible());
  QVERIFY(!splash->ButtonOk2->isVisible());
  player->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(player.get()));
  QTRY_VERIFY_WITH_TIMEOUT(!splash->isVisible(), 3000);
  QVERIFY(!player->TimerSplash->isActive());
}

void TestMainWindow::okWritesExactlyTheDialogKeys() {
  const auto player = Start();
  QVERIFY(player);
  TFormSettings *settings = player->FormSettings;
  settings->show();
  settings->ComboBoxDisplay->setCurrentIndex(1);
  settings->ComboBoxRenderer->setCurrentIndex(4);
  settings->SpinEditForwardRewindSeconds->setValue(15);
  settings->ComboBoxTheme->setCurrentText("Amber");
  settings->CheckBoxNoSplash->setChecked(true);
  settings->RadioButtonStop->setChecked(true);
  QTest::mouseClick(settings->ButtonOK, Qt::LeftButton);
  QVERIFY(!settings->isVisible());
  // The exact text shows that OK writes only the dialog's keys, in three sections, and no window
  // state: Use and Renderer hold combo indexes (1 and 4), and both radio buttons are written as a
  // pair.
  QCOMPARE(SettingsText(), QString("[Display]\nUse=1\nRenderer=4\n"
                                   "[Control]\nForwardRewindSeconds=15\nTheme=Amber\n"
                                   "[Options]\nDisableSplashScreen=1\nStop playback=1\nLoop playback=0\n"));
}

void TestMainWindow::restartReadsEverythingBack() {
  {
    // The first player lives in this block: close writes the window state, and the block's end
    // deletes the window before the file is read and a second player starts.
    const auto player = Start();
    QVERIFY(player);
    TFormSettings *settings = player->FormSettings;
    settings->show();
    settings->ComboBoxRenderer->setCurrentIndex(4);
    settings->SpinEditForwardRewindSeconds->setValue(7);
    settings->ComboBoxTheme->setCurrentText("Amber");
    settings->CheckBoxNoSplash->setChecked(true);
    settings->RadioButtonStop->setChecked(true);
    settings->ButtonOK->click();

    // These changes are made on the window itself, not through the dialog, and are stored only
    // when it closes.
    player->TrackBarVolume->setValue(40);
    player->ToolButtonMute->click();
    player->AspectRatioItems[4]->trigger();
    player->ShowSelectionEditor1->trigger();
    player->SplitterSelections->SetControlledHeight(150);
    player->Splitter1->SetControlledHeight(380);
    player->resize(700, 720);
    player->move(30, 40);
    // Waits until the move has taken effect, so Left and Top are not stored from an old position.
    QTRY_COMPARE(player->pos(), QPoint(30, 40));
    player->close();
  }
  const QString text = SettingsText();
  // Each key is matched with its newline, so "Volume=40" cannot match a longer value such as
  // "Volume=400".
  for (const char *line : {"Left=30", "Top=40", "Height=720", "Width=700", "AspectRatio16:9=1", "AspectRatioOriginal=0",
                           "Volume=40", "Muted=1", "Show playlist editor=1", "Playlist editor height=150",
                           "Commands height=380", "Renderer=4", "Theme=Amber"})
    QVERIFY2(text.contains(QString(line) + "\n"), line);

  const auto player = Start();
  QVERIFY(player);
  QCOMPARE(player->pos(), QPoint(30, 40));
  QCOMPARE(player->size(), QSize(700, 720));
  QVERIFY(player->AspectRatioItems[4]->isChecked());
  QVERIFY(!player->AspectRatioItems[0]->isChecked());
  QCOMPARE(player->TrackBarVolume->value(), 40);
  QVERIFY(player->ToolButtonMute->isChecked());
  QVERIFY(player->GroupBoxPlayList->isVisible());
  QCOMPARE(player->GroupBoxPlayList->height(), 150);
  QCOMPARE(player->PanelConteinerCommands->height(), 380);
  QCOMPARE(player->RendererIndex(), 4);
  QVERIFY(player->LibraryInitialised());
  QCOMPARE(Zelvo_GetConfig(ZELVO_CONFIG_VIDEO_RENDERER), 5u);  // "EVR"
  QVERIFY(!player->FormAbout1->Window());                      // splash disabled
  // The stored theme is the one on the buttons.
  ImageList amber(32, 32, nullptr);
  // Loads Amber separately through the shared FreeImageLibrary(), to compare with what the
  // restarted window put on its buttons.
  QVERIFY(LoadIcons(ThemeFileName("Amber"), amber, FreeImageLibrary()));
  QCOMPARE(player->ImageListControlIcons->Image(IconPlay), amber.Image(IconPlay));

  TFormSettings *settings = player->FormSettings;
  settings->show();
  // Combo index 4, stored as Renderer=4, shows as "EVR" after the restart.
  QCOMPARE(settings->ComboBoxRenderer->currentText(), QString("EVR"));
  QCOMPARE(settings->SpinEditForwardRewindSeconds->value(), 7);
  QCOMPARE(settings->ComboBoxTheme->currentText(), QString("Amber"));
  QVERIFY(settings->CheckBoxNoSplash->isChecked());
  QVERIFY(settings->RadioButtonStop->isChecked());
  QVERIFY(!settings->RadioButtonLoop->isChecked());
  settings->ButtonCancel->click();
}

void TestMainWindow::cancelRestoresTheStoredValues() {
  const auto player = Start();
  QVERIFY(player);
  TFormSettings *settings = player->FormSettings;
  const QImage bluePlay = player->ImageListControlIcons->Image(IconPlay);
  settings->show();
  settings->SpinEditForwardRewindSeconds->setValue(99);
  settings->RadioButtonStop->setChecked(true);
  settings->ComboBoxTheme->setCurrentText("Amber");
  // setCurrentText does not emit textActivated, so it is emitted by hand to preview the theme as a
  // user's pick would.
  emit settings->ComboBoxTheme->textActivated("Amber");
  QTest::keyClick(settings, Qt::Key_Escape);  // as Cancel
  QVERIFY(!settings->isVisible());
  // Cancel puts back the stored values (30 seconds, Loop, Blue) but does not reload the pictures.
  QCOMPARE(settings->SpinEditForwardRewindSeconds->value(), 30);
  QVERIFY(settings->RadioButtonLoop->isChecked());
  QCOMPARE(settings->ComboBoxTheme->currentText(), QString("Blue"));
  // The previewed theme stays on screen; the file keeps the stored one.
  QVERIFY(player->ImageListControlIcons->Image(IconPlay) != bluePlay);
  // Cancel writes nothing, and init removed the file, so no Theme key exists.
  QVERIFY(!SettingsText().contains("Theme"));
}

void TestMainWindow::pickingAThemeReplacesAllElevenPictures() {
  const auto player = Start();
  QVERIFY(player);
  QCOMPARE(player->ImageListControlIcons->Count(), int(ControlIconCount));
  QList<QImage> before;
  for (int i = 0; i < ControlIconCount; ++i) before << player->ImageListControlIcons->Image(i);
  const QImage playBefore = ButtonPicture(player->ToolButtonPlay);
  QVERIFY(!FullyTransparent(playBefore));

  player->FormSettings->show();
  // Activating a theme applies it at once, before OK; Cancel at the end leaves it on screen, as
  // the test above shows.
  emit player->FormSettings->ComboBoxTheme->textActivated("Amber");
  QCOMPARE(player->ImageListControlIcons->Count(), int(ControlIconCount));
  for (int i = 0; i < ControlIconCount; ++i) {
    QVERIFY(!player->ImageListControlIcons->Image(i).isNull());
    if (i < IconBlankOff)
      QVERIFY2(player->ImageListControlIcons->Image(i) != before[i], qPrintable(QString::number(i)));
    else
      QCOMPARE(player->ImageListControlIcons->Image(i), before[i]);
  }
  // The toolbar button's rendered picture changes as well, so the buttons follow the list.
  QVERIFY(ButtonPicture(player->ToolButtonPlay) != playBefore);
  player->FormSettings->ButtonCancel->click();
}

// Each button shows the list image for its state: Mute switches from IconMuteOff to IconMuteOn,
// and Blank between IconBlankOff and IconBlankOn while it also shows and hides the secondary
// viewer's blank panel.
void TestMainWindow::buttonPicturesFollowTheirState() {
  const auto player = Start();
  QVERIFY(player);
  const ImageList &list = *player->ImageListControlIcons;
  const auto shows = [](QToolButton *button, const QImage &image) {
    return ButtonPicture(button) == image.convertToFormat(QImage::Format_ARGB32);
  };
  QVERIFY(shows(player->ToolButtonPlay, list.Image(IconPlay)));
  QVERIFY(shows(player->ToolButtonStepForward, list.Image(IconStepForward)));
  QVERIFY(shows(player->ToolButtonMute, list.Image(IconMuteOff)));
  player->ToolButtonMute->click();
  QVERIFY(shows(player->ToolButtonMute, list.Image(IconMuteOn)));
  QVERIFY(shows(player->ToolButtonBlank, list.Image(IconBlankOff)));

  TFormSecondaryViewer &viewer = player->SecondaryViewer();
  player->ToolButtonBlank->click();
  QVERIFY(shows(player->ToolButtonBlank, list.Image(IconBlankOn)));
  QVERIFY(!viewer.PanelBlank->isHidden());
  player->ToolButtonBlank->click();
  QVERIFY(shows(player->ToolButtonBlank, list.Image(IconBlankOff)));
  QVERIFY(viewer.PanelBlank->isHidden());
}

void TestMainWindow::playlistEditorShowsAndHides() {
  const auto player = Start();
  QVERIFY(player);
  const int listHeight = player->ListViewStreams->height();
  player->ShowSelectionEditor1->trigger();
  QVERIFY(player->GroupBoxPlayList->isVisible());
  QVERIFY(player->SplitterSelections->isVisible());
  // QTRY because the streams list shrinks only once the layout has handled its pending events.
  QTRY_VERIFY(player->ListViewStreams->height() < listHeight);
  // 126 is the splitter's default controlled height at 96 DPI.
  QCOMPARE(player->GroupBoxPlayList->height(), 126);
  player->ShowSelectionEditor1->trigger();
  QVERIFY(!player->GroupBoxPlayList->isVisible());
  QVERIFY(!player->SplitterSelections->isVisible());
}

void TestMainWindow::at144DpiEverythingIsOneAndAHalfTimesLarger() {
  // Set before Start, so the window is built at 144 DPI; init puts 96 back for the next test.
  SetScreenDPI(144);
  {
    const auto player = Start();
    QVERIFY(player);
    QCOMPARE(player->centralWidget()->size(), QSize(966, 933));
    QCOMPARE(player->minimumSize(), QSize(840, 600));
    QCOMPARE(player->PanelConteinerCommands->height(), 525);
    QCOMPARE(player->ToolButtonPlay->size(), QSize(59, 57));
    QCOMPARE(player->font().pixelSize(), 17);
    // Control icons grow from 32 to 48, the stream and playlist lists from 16 to 24.
    for (const ImageList *list :
         {player->ImageListControlIcons, player->ImageListStreamIcons, player->ImageListPlaylistIcons})
      QCOMPARE(QSize(list->Width(), list->Height()),
               list == player->ImageListControlIcons ? QSize(48, 48) : QSize(24, 24));
    for (int i = 0; i < ControlIconCount; ++i) QCOMPARE(player->ImageListControlIcons->Image(i).size(), QSize(48, 48));
    QCOMPARE(player->ToolButtonPlay->iconSize(), QSize(48, 48));
    // 126 times 1.5.
    QCOMPARE(player->SplitterSelections->ControlledHeight(), 189);
    QCOMPARE(player->LabelPlaybackPositionValue->x(),
             player->LabelPlaybackPosition->x() + player->LabelPlaybackPosition->width() + 12);
    player->close();
  }
  // Heights are stored at 96 DPI: two thirds of what the screen shows.
  QVERIFY(SettingsText().contains("Playlist editor height=126\n"));
  // 189 on screen is stored as 126, and 525 as 350.
  QVERIFY(SettingsText().contains("Commands height=350\n"));
}

void TestMainWindow::malformedSettingsFileGivesDefaults() {
  // A junk line, an unclosed section header, a word as volume, a negative height, a height too
  // large and a word as a flag: each setting concerned falls back to its default and startup goes
  // on.
  WriteSettings(
      "\x01\x02 not an ini file\n[Audio\nVolume=loud\n[Window]\nCommands height=-500\n"
      "Playlist editor height=99999999999\n[Display]\nAspectRatioOriginal=zero\n");
  const auto player = Start();
  QVERIFY(player);
  QCOMPARE(player->TrackBarVolume->value(), 100);
  QVERIFY(player->AspectRatioItems[0]->isChecked());
  QVERIFY(player->PanelConteinerCommands->height() >= 30);  // not negative
  // The height too large gives the default 126.
  QCOMPARE(player->SplitterSelections->ControlledHeight(), 126);
  player->close();
  // Closing rewrites the file with a valid [Audio] section that holds the default volume.
  QVERIFY(SettingsText().contains("[Audio]\nVolume=100\n"));
}

void TestMainWindow::unreadableSettingsFileIsReported() {
  // A directory in place of the settings file makes both reading and writing fail.
  QVERIFY(QDir().mkpath(SettingsFileName()));  // a folder where the file should be
  QString message;
  // Set before Start, since the read error is shown while the window is created and shown.
  AcceptNextMessage(&message);
  {
    const auto player = Start();
    QVERIFY(player);
    QVERIFY2(message.contains("could not be read"), qPrintable(message));
    QCOMPARE(player->TrackBarVolume->value(), 100);
    message.clear();
    AcceptNextMessage(&message);
    player->close();
    // QTRY because the save message appears during close.
    QTRY_VERIFY(message.contains("could not be saved"));
  }
  QVERIFY(QFileInfo(SettingsFileName()).isDir());  // nothing replaced
  // cleanup's QFile::remove cannot delete a directory, so the test removes it here.
  QVERIFY(QDir(SettingsFileName()).removeRecursively());
}

void TestMainWindow::startsWithoutFreeImage() {
  // Unloads the shared FreeImage library so the window starts without it; every slot must still be
  // filled, but only with transparent pictures, and the button shows nothing.
  FreeImageLibrary().Unload();
  {
    const auto player = Start();
    QVERIFY(player);
    QCOMPARE(player->ImageListControlIcons->Count(), int(ControlIconCount));
    for (int i = 0; i < ControlIconCount; ++i) QVERIFY(FullyTransparent(player->ImageListControlIcons->Image(i)));
    QVERIFY(FullyTransparent(ButtonPicture(player->ToolButtonPlay)));
  }
  // Loads the library again so that later tests can decode icons.
  QVERIFY(FreeImageLibrary().Load());
}

void TestMainWindow::f1OpensTheHomePageFromAnyControl() {
  const auto player = Start();
  QVERIFY(player);
  // Sends https links to OpenUrl instead of a browser; the handler is removed before the check, so
  // a failing compare does not leave it installed.
  QDesktopServices::setUrlHandler("https", this, "OpenUrl");
  m_opened.clear();
  player->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(player.get()));
  player->ListViewStreams->setFocus();
  // F1 goes to the streams list, not to the window, and must still open the about form's HomePage
  // exactly once.
  QTest::keyClick(player->ListViewStreams, Qt::Key_F1);
  QDesktopServices::unsetUrlHandler("https");
  QCOMPARE(m_opened, QList<QUrl>({QUrl(player->FormAbout1->HomePage)}));
}

PLAYER_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
