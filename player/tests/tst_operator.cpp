// What an operator does during a show, through the real window with the
// real library: Blank across every kind of open, the end of the list,
// segments near a file's end, the picture's shape on each renderer kind,
// the wheel, keys and focus, list headers and drops, DVD segments, list
// files that must not lose entries, and the first run's command line.
#include "ListRows.h"
#include "Main.h"
#include "PlaybackTestSupport.h"
#include "PlayerTestMain.h"
#include "SecondaryDisplay.h"
#include "Settings.h"
#include "TrackBar.h"
#include "VideoListFile.h"
#include "WindowTestSupport.h"
#include "zelvo.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

namespace {

// Whether the screen area is black at a grid of points over its middle.
bool AllBlack(const QRect &area) {
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  for (double fx : {0.2, 0.4, 0.6, 0.8})
    for (double fy : {0.25, 0.5, 0.75}) {
      const QColor c = shot.pixelColor(int(shot.width() * fx), int(shot.height() * fy));
      if (c.red() > 40 || c.green() > 40 || c.blue() > 40) return false;
    }
  return true;
}

// The first and last non-black column of the screen's row y.
QPair<int, int> PictureColumns(int y) {
  const QImage row = QGuiApplication::primaryScreen()->grabWindow(0, 0, y, 1920, 1).toImage();
  int first = -1, last = -1;
  for (int x = 0; x < row.width(); ++x) {
    const QColor c = row.pixelColor(x, 0);
    if (c.red() > 60 || c.green() > 60 || c.blue() > 60) {
      if (first < 0) first = x;
      last = x;
    }
  }
  return {first, last};
}

double PositionMs(const TFormPlayer &p) {
  return Zelvo_ChannelGetPosition(p.Session->Channel(), ZELVO_POS_MILLISECONDS);
}

uint32_t State(const TFormPlayer &p) { return Zelvo_ChannelGetState(p.Session->Channel()); }

void AddSegment(TFormPlayer &p, const QString &file, int64_t start, int64_t end, int loop = 0) {
  TPlayListItem item;
  item.FileName = file;
  item.StartPosition = start;
  item.EndPosition = end;
  item.Loop = loop;
  p.AddFileToPlayList(item);
}

void SendWheel(QWidget *widget, QPoint angle) {
  QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &wheel);
}

// A key without a character (QTest knows no text for the media keys).
void SendKey(QWidget *widget, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// Closes the next modal window (a file dialog) and reports its class.
void RejectNextModal(QString *className) {
  QTimer::singleShot(500, [className] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      *className = QLatin1String(dialog->metaObject()->className());
      dialog->reject();
    }
  });
}

}  // namespace

class TestOperator : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void blankHoldsAcrossEveryOpen_data();
  void blankHoldsAcrossEveryOpen();
  void nothingPlaysAfterTheEndUntilPlay();
  void segmentNearTheFileEndRepeatsFully();
  void audioOnlyMediumLoops();
  void aspectShapesThePictureOnEveryKind_data();
  void aspectShapesThePictureOnEveryKind();
  void wheelSeeksWholeNotches();
  void positionBarStepsMarksAndButtons();
  void keysGoToEditorsAndMediaKeysWork();
  void headersDoubleClickAndShiftDrops();
  void dvdSegmentRunsToItsEnd();
  void listFilesNeverLoseEntries();
  void loadAndSaveThroughTheMenus();
  void commandLinePlaysAndSaysWhereThePictureWent();

 private:
  TFormPlayer &Start(const QStringList &arguments = {}, bool play = false) {
    m_player = std::make_unique<TFormPlayer>(nullptr, arguments, play);
    m_player->ShowSelectionEditor1->setChecked(true);
    m_player->ShowSelectionEditor1Click();
    m_player->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_player.get())); }();
    return *m_player;
  }
  std::unique_ptr<TFormPlayer> m_player;
};

void TestOperator::initTestCase() { QVERIFY2(QFile::exists(MediaFile("clip.mp4")), "no generated media"); }

void TestOperator::init() {
  WriteBytes(SettingsFileName(), "[Options]\nDisableSplashScreen=1\n");
  QFile::remove(SettingsFile("VideoList.vil"));
  QFile::remove(SettingsFile("VideoPlayList.vpl"));
}

void TestOperator::cleanup() { m_player.reset(); }

void TestOperator::blankHoldsAcrossEveryOpen_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("next in list") << "next";
  QTest::newRow("segment of another file") << "segment";
  QTest::newRow("double-click") << "double-click";
  QTest::newRow("Play after Stop") << "play-after-stop";
}

void TestOperator::blankHoldsAcrossEveryOpen() {
  QFETCH(QString, how);
  TFormPlayer &p = Start();
  p.AddFile(MediaFile("quadrants.mp4"));
  p.AddFile(MediaFile("wide.mp4"));
  AddSegment(p, MediaFile("quadrants.mp4"), 0, 3000);
  AddSegment(p, MediaFile("wide.mp4"), 0, 3000);
  p.PlayVideo(0, TVideoList::vlList);
  TFormSecondaryViewer &viewer = *p.FormSecondaryViewer;
  QTRY_COMPARE_WITH_TIMEOUT(Quadrants(viewer.geometry()), QStringLiteral("RGBW"), 3000);
  p.ToolButtonBlank->click();
  QVERIFY(p.ToolButtonBlank->isChecked());
  QTRY_VERIFY(AllBlack(viewer.geometry()));

  if (how == QLatin1String("next")) {
    p.PlayNextVideo();
    QCOMPARE(p.Session->FileName(), MediaFile("wide.mp4"));
  } else if (how == QLatin1String("segment")) {
    p.PlayVideo(0, TVideoList::vlSegmentList);
    p.PlayVideo(1, TVideoList::vlSegmentList);
    QCOMPARE(p.Session->FileName(), MediaFile("wide.mp4"));
  } else if (how == QLatin1String("double-click")) {
    DoubleClickRow(p.ListViewStreams, 1);
    QCOMPARE(p.Session->FileName(), MediaFile("wide.mp4"));
  } else {
    p.ToolButtonStop->click();
    QCOMPARE(p.Session->Channel(), 0u);
    p.ListViewSelections->clearSelection();
    p.ToolButtonPlay->click();
    QVERIFY(p.Session->Channel() != 0);
  }
  // The new medium plays behind the cover for a while: never a frame shows.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 1500) {
    QVERIFY2(AllBlack(viewer.geometry()), qPrintable(how));
    QTest::qWait(100);
  }
  QCOMPARE(State(p), ZELVO_STATE_PLAYING);
  p.ToolButtonBlank->click();
  QTRY_VERIFY_WITH_TIMEOUT(!AllBlack(viewer.geometry()), 3000);
}

void TestOperator::nothingPlaysAfterTheEndUntilPlay() {
  TFormPlayer &p = Start();
  p.AddFile(MediaFile("long.mp4"));
  AddSegment(p, MediaFile("long.mp4"), 1000, 1400);
  AddSegment(p, MediaFile("long.mp4"), 3000, 3400);
  ChooseEndOfPlayback(p, false);
  DoubleClickRow(p.ListViewSelections, 0);
  QTRY_COMPARE_WITH_TIMEOUT(State(p), ZELVO_STATE_STOPPED, 4000);
  QVERIFY(p.Session->Finished());
  const double stoppedAt = PositionMs(p);
  QVERIFY2(stoppedAt >= 3400 && stoppedAt < 3700, qPrintable(QString::number(stoppedAt)));

  // Stopped at the end, what the operator does to the lists starts nothing.
  const auto stillStopped = [&](const char *what) {
    QTest::qWait(400);
    QVERIFY2(State(p) == ZELVO_STATE_STOPPED, what);
    QVERIFY2(qAbs(PositionMs(p) - stoppedAt) < 50, what);
  };
  p.ListViewStreams->topLevelItem(0)->setSelected(true);
  p.ButtonAddSelection->click();
  stillStopped("Add selection");
  p.DropFiles({MediaFile("clip.mp4")}, true);
  stillStopped("a dropped file");
  SelectRow(p.ListViewSelections, 1);
  p.SpinEditSelectionLoop->setValue(3);
  stillStopped("a higher loop count");
  p.DropRow(p.ListViewSelections, p.ListViewSelections, 0);
  stillStopped("reordering");
  ChooseEndOfPlayback(p, true);
  stillStopped("ticking Loop");

  // Play starts the list again from its first row.
  ChooseEndOfPlayback(p, false);
  p.ToolButtonPlay->click();
  QCOMPARE(p.Session->Index(), 0);
  QTRY_COMPARE(State(p), ZELVO_STATE_PLAYING);
  QTest::qWait(250);
  QCOMPARE(State(p), ZELVO_STATE_PLAYING);
  QVERIFY(!p.Session->Finished());
}

void TestOperator::segmentNearTheFileEndRepeatsFully() {
  // 1000-1990 ms of the 2.00 s clip, three repetitions: four runs of 0.99 s.
  TFormPlayer &p = Start();
  AddSegment(p, MediaFile("wide.mp4"), 1000, 1990, 3);
  ChooseEndOfPlayback(p, false);
  QElapsedTimer clock;
  clock.start();
  DoubleClickRow(p.ListViewSelections, 0);
  QTRY_COMPARE_WITH_TIMEOUT(State(p), ZELVO_STATE_STOPPED, 8000);
  QVERIFY2(clock.elapsed() >= 3800, qPrintable(QString::number(clock.elapsed())));
  QCOMPARE(p.Session->LoopCounter(), 3);
}

void TestOperator::audioOnlyMediumLoops() {
  TFormPlayer &p = Start();
  p.AddFile(MediaFile("audio.ogg"));
  ChooseEndOfPlayback(p, true);
  DoubleClickRow(p.ListViewStreams, 0);
  const double length = Zelvo_ChannelGetLength(p.Session->Channel(), ZELVO_POS_MILLISECONDS);
  QVERIFY(length > 0 && length < 10000);
  // Past its end twice over it still plays, from a position inside it.
  QTest::qWait(int(length) * 2 + 1000);
  QCOMPARE(State(p), ZELVO_STATE_PLAYING);
  const double at = PositionMs(p);
  QTest::qWait(300);
  QVERIFY2(PositionMs(p) > at && PositionMs(p) < length, qPrintable(QString::number(PositionMs(p))));
}

void TestOperator::aspectShapesThePictureOnEveryKind_data() {
  QTest::addColumn<int>("renderer");  // the settings' renderer index: kind - 1
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("left");  // the picture on 1920 x 1080
  QTest::addColumn<int>("right");
  for (int renderer : {0, 2, 3}) {
    const QByteArray kind = "kind " + QByteArray::number(renderer + 1);
    QTest::newRow(kind + " original 4:3") << renderer << int(TAspectMode::amOriginal) << 240 << 1679;
    QTest::newRow(kind + " 5:4") << renderer << int(TAspectMode::am5_4) << 285 << 1634;
    // Kinds 3 and 4 keep the picture's own shape inside the rectangle they
    // are given: a 4:3 picture in a 16:9 rectangle is pillar-boxed.
    const bool keepsShape = renderer != 0;
    QTest::newRow(kind + " 16:9") << renderer << int(TAspectMode::am16_9) << (keepsShape ? 240 : 0)
                                  << (keepsShape ? 1679 : 1919);
  }
}

void TestOperator::aspectShapesThePictureOnEveryKind() {
  QFETCH(int, renderer);
  QFETCH(int, mode);
  QFETCH(int, left);
  QFETCH(int, right);
  WriteBytes(SettingsFileName(),
             "[Display]\nRenderer=" + QByteArray::number(renderer) + "\n[Options]\nDisableSplashScreen=1\n");
  TFormPlayer &p = Start();
  QCOMPARE(p.RendererIndex(), renderer);
  p.AddFile(MediaFile("quadrants.mp4"));
  p.AspectRatioItems[size_t(mode)]->trigger();
  p.PlayVideo(0, TVideoList::vlList);
  TFormSecondaryViewer &viewer = *p.FormSecondaryViewer;
  QCOMPARE(viewer.geometry(), QRect(0, 0, 1920, 1080));
  QTRY_COMPARE_WITH_TIMEOUT(Quadrants(viewer.geometry()), QStringLiteral("RGBW"), 5000);
  // The row a quarter down crosses red and green only.
  QTRY_VERIFY_WITH_TIMEOUT(qAbs(PictureColumns(270).first - left) <= 3 && qAbs(PictureColumns(270).second - right) <= 3,
                           5000);
  const QPair<int, int> columns = PictureColumns(270);
  QVERIFY2(qAbs(columns.first - left) <= 3 && qAbs(columns.second - right) <= 3,
           qPrintable(QStringLiteral("%1-%2").arg(columns.first).arg(columns.second)));
}

void TestOperator::wheelSeeksWholeNotches() {
  TFormPlayer &p = Start();
  p.FormSettings->SpinEditForwardRewindSeconds->setValue(3);
  p.FormSettings->ButtonOK->click();
  p.AddFile(MediaFile("long.mp4"));
  p.PlayVideo(0, TVideoList::vlList);
  p.ToolButtonPause->click();
  QTRY_COMPARE(State(p), ZELVO_STATE_PAUSED);
  p.TrackBarVideoPlaybackPosition->setValue(0);
  const auto seconds = [&p] { return qRound(PositionMs(p) / 1000.0); };
  QTRY_COMPARE(seconds(), 0);

  // A touchpad's small steps: only the third makes a whole notch.
  for (int i = 0; i < 2; ++i) {
    SendWheel(p.PanelVideo, QPoint(0, -40));
    QTest::qWait(200);
    QCOMPARE(seconds(), 0);
  }
  SendWheel(p.PanelVideo, QPoint(0, -40));
  QTRY_COMPARE(seconds(), 3);
  // Sideways does nothing, in either direction.
  SendWheel(p.PanelVideo, QPoint(-120, 0));
  SendWheel(p.PanelVideo, QPoint(240, 0));
  QTest::qWait(300);
  QCOMPARE(seconds(), 3);
  // Two notches at once: two steps; up rewinds.
  SendWheel(p.PanelVideo, QPoint(0, -240));
  QTRY_COMPARE(seconds(), 9);
  SendWheel(p.PanelVideo, QPoint(0, 120));
  QTRY_COMPARE(seconds(), 6);
}

void TestOperator::positionBarStepsMarksAndButtons() {
  TFormPlayer &p = Start();
  p.AddFile(MediaFile("long.mp4"));
  p.PlayVideo(0, TVideoList::vlList);
  p.ToolButtonPause->click();
  QTRY_COMPARE(State(p), ZELVO_STATE_PAUSED);
  const auto frame = [&p] { return qRound(Zelvo_ChannelGetPosition(p.Session->Channel(), ZELVO_POS_FRAMES)); };
  // The position bar counts frames (25 per second); the step buttons move one.
  p.TrackBarVideoPlaybackPosition->setValue(250);
  QTRY_COMPARE(frame(), 250);
  p.ToolButtonStepForward->click();
  QTRY_COMPARE(frame(), 251);
  p.ToolButtonStepBackward->click();
  QTRY_COMPARE(frame(), 250);
  // Marks at 10 s and 20 s make the selection "Add selection" appends.
  p.ButtonMarkStart->click();
  p.TrackBarVideoPlaybackPosition->setValue(500);
  QTRY_COMPARE(frame(), 500);
  p.ButtonMarkEnd->click();
  p.ListViewStreams->topLevelItem(0)->setSelected(true);
  p.ButtonAddSelection->click();
  QCOMPARE(p.PlayList().Count(), 1);
  QVERIFY(qAbs(p.PlayList().Item(0).StartPosition - 10000) <= 40);
  QVERIFY(qAbs(p.PlayList().Item(0).EndPosition - 20000) <= 40);
  QCOMPARE(CellText(p.ListViewSelections, 0, 2), QStringLiteral("00:00:10.00"));
  // Rewind and Forward: the settings' 30 s, not before the start.
  p.ToolButtonRewind->click();
  QTRY_COMPARE(frame(), 0);
  p.ToolButtonForward->click();
  QTRY_COMPARE(frame(), 750);
}

void TestOperator::keysGoToEditorsAndMediaKeysWork() {
  TFormPlayer &p = Start();
  AddSegment(p, MediaFile("long.mp4"), 0, 20000);
  AddSegment(p, MediaFile("long.mp4"), 5000, 20000);
  // The media Play key starts the list.
  SendKey(p.ListViewSelections, Qt::Key_MediaPlay);
  QVERIFY(p.Session->Channel() != 0);
  QTRY_COMPARE(State(p), ZELVO_STATE_PLAYING);
  QCOMPARE(p.Session->Index(), 0);
  // Selecting a row, and the automatic start, leave the focus where it was.
  p.ListViewSelections->setFocus();
  SelectRow(p.ListViewSelections, 1);
  QVERIFY(p.SpinEditSelectionLoop->isVisible());
  QCOMPARE(p.focusWidget(), p.ListViewSelections);

  // In the loop editor Up raises the count; it is not "next".
  p.SpinEditSelectionLoop->setFocus();
  QWidget *editor = p.focusWidget();
  QVERIFY(editor == p.SpinEditSelectionLoop || p.SpinEditSelectionLoop->isAncestorOf(editor));
  QTest::keyClick(editor, Qt::Key_Up);
  QCOMPARE(p.SpinEditSelectionLoop->value(), 1);
  QCOMPARE(p.PlayList().Item(1).Loop, 1);
  QCOMPARE(p.Session->Index(), 0);
  // Space in the editor does not pause; Left and Right do not seek.
  const double before = PositionMs(p);
  QTest::keyClick(editor, Qt::Key_Space);
  QTest::keyClick(editor, Qt::Key_Right);
  QTest::qWait(200);
  QCOMPARE(State(p), ZELVO_STATE_PLAYING);
  QVERIFY(PositionMs(p) - before < 1000);

  // Elsewhere the same keys are the window's; the media Pause key pauses.
  p.ListViewStreams->setFocus();
  QTest::keyClick(p.ListViewStreams, Qt::Key_Up);
  QCOMPARE(p.Session->Index(), 1);
  SendKey(p.ListViewStreams, Qt::Key_MediaPause);
  QTRY_COMPARE(State(p), ZELVO_STATE_PAUSED);
}

void TestOperator::headersDoubleClickAndShiftDrops() {
  TFormPlayer &p = Start();
  p.AddFile(MediaFile("clip.mp4"));
  p.AddFile(MediaFile("wide.mp4"));
  AddSegment(p, MediaFile("clip.mp4"), 0, 500);
  // Clicking "X" clears each list.
  for (QTreeView *list : std::initializer_list<QTreeView *>{p.ListViewStreams, p.ListViewSelections}) {
    QHeaderView *header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2));
    QCOMPARE(RowCount(list), 0);
  }
  QCOMPARE(p.PlayList().Count(), 0);

  // A double click on the empty video list asks for media files.
  QString dialog;
  RejectNextModal(&dialog);
  QTest::mouseDClick(p.ListViewStreams->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
  QCOMPARE(dialog, QStringLiteral("QFileDialog"));

  // Rows dragged with Shift held (a move) are copied by the drag: the list
  // places them itself, entries with their rows, and a move reported back
  // would make the dragging view delete its rows afterwards.
  for (QTreeView *list : std::initializer_list<QTreeView *>{p.ListViewStreams, p.ListViewSelections})
    QCOMPARE(list->defaultDropAction(), Qt::CopyAction);
}

void TestOperator::dvdSegmentRunsToItsEnd() {
  const QString disc = MediaFile("dvd_menus");
  if (!QFile::exists(disc + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
    QSKIP("no generated DVD (ZELVO_TEST_MEDIA/dvd_menus)");
  TFormPlayer &p = Start();
  QVERIFY(p.AddVideoFileToPlayList(disc));
  QCOMPARE(p.PlayList().Item(0).EndPosition, -1);
  QCOMPARE(CellText(p.ListViewSelections, 0, 3), QString());
  DoubleClickRow(p.ListViewSelections, 0);
  QVERIFY(p.Session->IsDvd());
  QTest::qWait(1500);
  QVERIFY(!p.Session->Finished());
  QCOMPARE(State(p), ZELVO_STATE_PLAYING);
}

void TestOperator::listFilesNeverLoseEntries() {
  const QString clip = MediaFile("clip.mp4");
  const QString gone = MediaFile("not mounted yet.mp4");
  const QString disc = MediaFile("");  // a folder: a DVD entry
  // Files in the form the player writes them, with entries it cannot play now.
  TPlayList written;
  written.Add(clip).EndPosition = 900;
  written.Add(gone).EndPosition = 700;
  written.Add(disc).EndPosition = -1;
  QString error;
  QVERIFY(written.SaveToFile(SettingsFile("VideoPlayList.vpl"), &error));
  QVERIFY(WriteVideoListFile(SettingsFile("VideoList.vil"), {gone, clip}, &error));
  const QByteArray vpl = ReadBytes(SettingsFile("VideoPlayList.vpl"));
  const QByteArray vil = ReadBytes(SettingsFile("VideoList.vil"));
  {
    TFormPlayer &p = Start();
    QCOMPARE(Column(p.ListViewStreams, 0), (QStringList{gone, clip}));
    QVERIFY(p.ListViewStreams->topLevelItem(0)->toolTip(0).startsWith(QStringLiteral("Not available")));
    QCOMPARE(RowCount(p.ListViewSelections), 3);
    QCOMPARE(p.PlayList().Count(), 3);
    p.close();
  }
  m_player.reset();
  QCOMPARE(ReadBytes(SettingsFile("VideoPlayList.vpl")), vpl);
  QCOMPARE(ReadBytes(SettingsFile("VideoList.vil")), vil);

  // A list file that could not be read completely (a bad value, bytes that
  // are no text) stays as it was when the player closes.
  for (const QByteArray &broken :
       {QStringLiteral("[%1]\na=0\nb=100\nc=0\nd=0\na=200\nb=x\nc=0\nd=0\n").arg(clip).toUtf8(),
        QByteArray("[\xff\xfe\x80]\na=1\n")}) {
    WriteBytes(SettingsFile("VideoPlayList.vpl"), broken);
    QString text;
    AnswerNextMessage(&text, QMessageBox::Ok);
    Start().close();
    m_player.reset();
    QVERIFY(!text.isEmpty());
    QCOMPARE(ReadBytes(SettingsFile("VideoPlayList.vpl")), broken);
  }
  // Saved by the operator, it is written; the original stays as a backup.
  const QByteArray broken = ReadBytes(SettingsFile("VideoPlayList.vpl"));
  QString text;
  AnswerNextMessage(&text, QMessageBox::Ok);
  TFormPlayer &p = Start();
  AddSegment(p, clip, 0, 500);
  p.SaveVideoPlayList(SettingsFile("VideoPlayList.vpl"), true);
  QCOMPARE(ReadBytes(SettingsFile("VideoPlayList.vpl.bak")), broken);
  TPlayList saved;
  QVERIFY(saved.LoadFromFile(SettingsFile("VideoPlayList.vpl"), &error));
  QCOMPARE(saved.Count(), 1);
  QFile::remove(SettingsFile("VideoPlayList.vpl.bak"));
}

// The File menu's Load and Save commands through their dialogs: a name
// typed without extension gets the list's one, the file holds exactly the
// list, and loading into a list that has rows asks whether to clear it.
void TestOperator::loadAndSaveThroughTheMenus() {
  const QString clip = MediaFile("clip.mp4");
  const QString wide = MediaFile("wide.mp4");
  QTemporaryDir dir;
  TFormPlayer &p = Start();
  p.AddFile(clip);
  p.AddFile(wide);
  AddSegment(p, clip, 0, 500, 2);
  AddSegment(p, wide, 1000, 1990);
  const QStringList videos = Column(p.ListViewStreams, 0);
  const QStringList entries = Entries(p.PlayList());

  QString proposed;
  AnswerNextFileDialog(dir.filePath(QStringLiteral("show")), &proposed);
  p.SaveVideoPlaylist1->trigger();
  QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Video list.vil"));
  AnswerNextFileDialog(dir.filePath(QStringLiteral("show")), &proposed);
  p.SaveSelectionPlaylist1->trigger();
  QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("Video selection play list.vpl"));
  // The same bytes as the list files' own writers make of these lists.
  QString error;
  QVERIFY(WriteVideoListFile(dir.filePath(QStringLiteral("expected.vil")), {clip, wide}, &error));
  QVERIFY(p.PlayList().SaveToFile(dir.filePath(QStringLiteral("expected.vpl")), &error));
  QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("show.vil"))),
           ReadBytes(dir.filePath(QStringLiteral("expected.vil"))));
  QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("show.vpl"))),
           ReadBytes(dir.filePath(QStringLiteral("expected.vpl"))));
  QVERIFY(ReadBytes(dir.filePath(QStringLiteral("show.vpl"))).contains(clip.toUtf8()));

  // "No" keeps the rows and adds the file's after them; "Yes" clears first.
  for (const auto &[answer, times] : {std::pair{QMessageBox::No, 2}, std::pair{QMessageBox::Yes, 1}}) {
    QString question;
    AnswerNextFileDialog(dir.filePath(QStringLiteral("show.vil")), nullptr,
                         [&question, answer] { AnswerNextMessage(&question, answer); });
    p.LoadVideoPlaylist1->trigger();
    QCOMPARE(question, QStringLiteral("Video list already contains items. Do you want to clear the video list?"));
    QStringList rows;
    for (int i = 0; i < times; ++i) rows << videos;
    QCOMPARE(Column(p.ListViewStreams, 0), rows);

    AnswerNextFileDialog(dir.filePath(QStringLiteral("show.vpl")), nullptr,
                         [&question, answer] { AnswerNextMessage(&question, answer); });
    p.LoadSelectionPlaylist1->trigger();
    QCOMPARE(question, QStringLiteral("Playlist already contains items. Do you want to clear the playlist?"));
    QStringList loaded;
    for (int i = 0; i < times; ++i) loaded << entries;
    QCOMPARE(Entries(p.PlayList()), loaded);
    QCOMPARE(RowCount(p.ListViewSelections), loaded.size());
  }
}

void TestOperator::commandLinePlaysAndSaysWhereThePictureWent() {
  // One file with --play: it plays at once.
  TFormPlayer &p = Start({MediaFile("quadrants.mp4")}, true);
  QTRY_COMPARE(p.Session->FileName(), MediaFile("quadrants.mp4"));
  QTRY_COMPARE(State(p), ZELVO_STATE_PLAYING);
  // One monitor: the picture covers the operator's window, and it says how
  // to get back.
  TFormSecondaryViewer &viewer = *p.FormSecondaryViewer;
  QCOMPARE(QGuiApplication::screens().size(), 1);
  QVERIFY(viewer.LabelHint->isVisible());
  QVERIFY(viewer.LabelHint->text().contains(QStringLiteral("Esc")));
  QTest::keyClick(&viewer, Qt::Key_Escape);
  QVERIFY(!viewer.isVisible());
  QTRY_COMPARE(State(p), ZELVO_STATE_PAUSED);

  // Without --play a single file waits for the operator.
  m_player.reset();
  TFormPlayer &q = Start({MediaFile("quadrants.mp4")});
  QTest::qWait(300);
  QCOMPARE(q.Session->Channel(), 0u);
}

PLAYER_TEST_MAIN(TestOperator)
#include "tst_operator.moc"
