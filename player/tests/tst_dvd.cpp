// DVDs in the player, on the generated disc (root menu and title menu with
// three buttons; titles 1 to 3 of 9, 5 and 6 seconds with 3, 1 and 2
// chapters of 3, 5 and 3 seconds): the "Navigation" menu, locations that
// are no DVD, a snapshot of the 720 x 576 picture, and the menu driven by
// keys and clicks on the audience screen.
#include "FrameCapture.h"
#include "Main.h"
#include "PlaybackTestSupport.h"
#include "PlayerTestMain.h"
#include "SecondaryDisplay.h"
#include "SettingsModel.h"
#include "VideoRect.h"
#include "XTestInput.h"
#include "zelvo.h"

#include <X11/keysym.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>
#include <memory>

namespace {

QString Disc() { return MediaFile("dvd_menus"); }

uint32_t PlayTime(const TFormPlayer &p) {
  return uint32_t(Zelvo_DVDGetProperty(p.Session->Channel(), ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_PLAY_TIME));
}

uint32_t TitleLength(const TFormPlayer &p) {
  return uint32_t(Zelvo_DVDGetProperty(p.Session->Channel(), ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH));
}

QString Length(uint32_t seconds) { return FormatTime(int64_t(seconds) * 1000); }

}  // namespace

class TestDvd : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanup();
  void titlesMenuListsTitlesAndPlaysChapters();
  void locationsThatAreNoDvdShowTheOpenError_data();
  void locationsThatAreNoDvdShowTheOpenError();
  void snapshotOfTheDvdPicture();
  void menuOnTheAudienceScreenByKeysAndClick_data();
  void menuOnTheAudienceScreenByKeysAndClick();

 private:
  TFormPlayer &StartDisc() {
    m_player = std::make_unique<TFormPlayer>();
    m_player->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_player.get())); }();
    m_player->AddFile(Disc());
    m_player->PlayVideo(0, TVideoList::vlList);
    return *m_player;
  }
  // Clicks "Chapter 1" of title `title` the way the operator does and
  // waits until the title plays from its start.
  void PlayTitleFromMenu(TFormPlayer &p, int title, uint32_t length) {
    p.Titles1->actions()[title - 1]->menu()->actions()[0]->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.LabelLengthValue->text(), Length(length), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(PlayTime(p) < 1, 3000);
  }
  std::unique_ptr<TFormPlayer> m_player;
};

void TestDvd::initTestCase() {
  if (!QFile::exists(Disc() + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
    QSKIP("no generated DVD (ZELVO_TEST_MEDIA/dvd_menus)");
  QFile settings(SettingsFileName());
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("[Options]\nDisableSplashScreen=1\n");
}

void TestDvd::cleanup() { m_player.reset(); }

void TestDvd::titlesMenuListsTitlesAndPlaysChapters() {
  TFormPlayer &p = StartDisc();
  QVERIFY(p.Session->Channel() != 0);
  QVERIFY(p.Session->IsDvd());
  QVERIFY(p.Navigation1->menuAction()->isVisible());
  QStringList titles;
  for (const QAction *title : p.Titles1->actions()) {
    QVERIFY(title->menu());
    QStringList chapters;
    for (const QAction *chapter : title->menu()->actions()) chapters << chapter->text();
    titles << title->text() + QStringLiteral(": ") + chapters.join(QStringLiteral(", "));
  }
  QCOMPARE(titles,
           (QStringList{QStringLiteral("Title 1: Chapter 1, Chapter 2, Chapter 3"),
                        QStringLiteral("Title 2: Chapter 1"), QStringLiteral("Title 3: Chapter 1, Chapter 2")}));

  // "Chapter 2" of a title jumps 3 seconds into it, well before the title
  // itself gets there. Only a click plays: passing over a title's submenu
  // leaves the title that plays as it is.
  for (const auto &[title, length] : {std::pair{1, 9u}, std::pair{3, 6u}}) {
    PlayTitleFromMenu(p, title, length);
    const QString playing = p.LabelLengthValue->text();
    for (QAction *other : p.Titles1->actions()) emit other->menu()->aboutToShow();
    QTest::qWait(1000);
    QCOMPARE(p.LabelLengthValue->text(), playing);
    QElapsedTimer clock;
    clock.start();
    p.Titles1->actions()[title - 1]->menu()->actions()[1]->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(PlayTime(p) >= 3, 1900);
    QVERIFY(clock.elapsed() < 2000);
  }

  // Opening a file after the DVD puts the DVD menu away.
  p.AddFile(MediaFile("clip.mp4"));
  p.PlayVideo(1, TVideoList::vlList);
  QVERIFY(p.Session->Channel() != 0);
  QVERIFY(!p.Session->IsDvd());
  QVERIFY(!p.Navigation1->menuAction()->isVisible());
}

void TestDvd::locationsThatAreNoDvdShowTheOpenError_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("folder of media files") << "media";
  QTest::newRow("empty folder") << "empty";
  QTest::newRow("damaged IFO and backup") << "damaged";
}

void TestDvd::locationsThatAreNoDvdShowTheOpenError() {
  QFETCH(QString, kind);
  QTemporaryDir temporary;
  QString folder = temporary.path();
  if (kind == QLatin1String("media")) {
    folder = MediaFile("");
  } else if (kind == QLatin1String("damaged")) {
    QVERIFY(QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"), Disc() + QStringLiteral("/VIDEO_TS"), folder}) == 0);
    for (const char *name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
      QFile damaged(folder + QStringLiteral("/VIDEO_TS/") + QLatin1String(name));
      QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
      damaged.write("not an IFO");
    }
  }
  m_player = std::make_unique<TFormPlayer>();
  TFormPlayer &p = *m_player;
  p.AddFile(folder);
  QCOMPARE(p.ListViewStreams->topLevelItemCount(), 1);
  QString text;
  AnswerNextMessage(&text, QMessageBox::Cancel);
  QElapsedTimer clock;
  clock.start();
  p.PlayVideo(0, TVideoList::vlList);
  QVERIFY(clock.elapsed() < 5000);
  QVERIFY2(text.startsWith(QStringLiteral("Error opening file:\r\n") + folder + QStringLiteral("\r\n")),
           qPrintable(text));
  QCOMPARE(p.Session->Channel(), 0u);
  QVERIFY(!p.Session->IsDvd());
  QVERIFY(!p.Navigation1->menuAction()->isVisible());
  QCOMPARE(p.ListViewStreams->topLevelItemCount(), 1);  // the row stays
}

void TestDvd::snapshotOfTheDvdPicture() {
  TFormPlayer &p = StartDisc();
  QVERIFY(p.Session->Channel() != 0);
  QTest::qWait(1500);  // the root menu's picture shows

  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("frame.bmp"));
  QString proposed;
  AnswerNextFileDialog(saved, &proposed);
  QString position = p.LabelPlaybackPositionValue->text();
  p.CaptureCurrentVideoFrame1->trigger();
  QCOMPARE(proposed, Disc() + position.replace(QLatin1Char(':'), QLatin1Char('.')) + QStringLiteral(".bmp"));
  QCOMPARE(QFileInfo(saved).size(), 54 + 1658880);

  const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
  if (identify.isEmpty()) QSKIP("ImageMagick's identify is not installed");
  QProcess viewer;
  viewer.start(identify, {QStringLiteral("-format"), QStringLiteral("%w %h"), saved});
  QVERIFY(viewer.waitForFinished(20000));
  QCOMPARE(QString::fromUtf8(viewer.readAllStandardOutput()), QStringLiteral("720 576"));
}

void TestDvd::menuOnTheAudienceScreenByKeysAndClick_data() {
  QTest::addColumn<int>("renderer");  // the settings' renderer index: kind - 1
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("left");  // the picture's columns on 1920 x 1080
  QTest::addColumn<int>("right");
  for (int renderer = 0; renderer < 5; ++renderer) {
    const QByteArray kind = "kind " + QByteArray::number(renderer + 1);
    // "Original" is the 720 x 576 frame's own 5:4 shape.
    QTest::newRow(kind + " original") << renderer << int(TAspectMode::amOriginal) << 285 << 1634;
    // The window kinds stretch the picture over a 16:9 rectangle; the
    // others keep the disc's 4:3 inside it.
    const bool stretched = renderer <= 1;
    QTest::newRow(kind + " 16:9") << renderer << int(TAspectMode::am16_9) << (stretched ? 0 : 240)
                                  << (stretched ? 1919 : 1679);
  }
}

// The operator drives the disc's root menu on the audience screen: Down and
// Enter on its keyboard start title 2 (5 s); a click on the third button
// where the screen shows it starts title 3 (6 s). Keys and clicks come from
// the X server, so they go where a keyboard's and a mouse's would. A click
// on the first button on the operator's panel starts title 1 (9 s).
void TestDvd::menuOnTheAudienceScreenByKeysAndClick() {
  QFETCH(int, renderer);
  QFETCH(int, mode);
  QFETCH(int, left);
  QFETCH(int, right);
  XTestInput input;
  if (!input.Available()) QSKIP("the X server has no XTEST extension (or libXtst is missing)");
  QFile settings(SettingsFileName());
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("[Display]\nRenderer=" + QByteArray::number(renderer) + "\n[Options]\nDisableSplashScreen=1\n");
  settings.close();
  m_player = std::make_unique<TFormPlayer>();
  TFormPlayer &p = *m_player;
  p.show();
  QVERIFY(QTest::qWaitForWindowExposed(&p));
  QCOMPARE(p.RendererIndex(), renderer);
  p.AddFile(Disc());
  p.AspectRatioItems[size_t(mode)]->trigger();
  p.PlayVideo(0, TVideoList::vlList);
  QVERIFY(p.Session->IsDvd());
  TFormSecondaryViewer &viewer = *p.FormSecondaryViewer;
  QCOMPARE(viewer.geometry(), QRect(0, 0, 1920, 1080));

  // The operator turns to the audience screen's keyboard (a window manager
  // gives that window the keys when it is clicked).
  viewer.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&viewer));
  p.AddFile(MediaFile("clip.mp4"));
  for (int round = 1; round <= 2; ++round) {
    QTest::qWait(1000);  // the menu's buttons become active
    input.Key(XK_Down);
    input.Key(XK_Return);
    QTRY_COMPARE_WITH_TIMEOUT(TitleLength(p), 5u, 5000);

    p.GotoRoot1->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(TitleLength(p), 0u, 5000);
    QTest::qWait(1000);
    // Button 3 covers x 100..460, y 340..400 of the 720 x 576 picture: a
    // click just left of it presses nothing, one just inside presses it.
    // (Kinds 3 to 5 draw the 4:3 picture a little lower in the 5:4
    // rectangle; the middle row of the button is inside it either way.)
    const auto onScreen = [&](int x, int y) { return QPoint(left + x * (right - left + 1) / 720, y * 1080 / 576); };
    input.Click(onScreen(80, 370));
    QTest::qWait(1000);
    QCOMPARE(TitleLength(p), 0u);
    input.Click(onScreen(120, 370));
    QTRY_COMPARE_WITH_TIMEOUT(TitleLength(p), 6u, 5000);

    // On the operator's panel (under the audience screen here, so the
    // click comes from Qt): just inside button 1 (x 100..460, y 140..200)
    // starts title 1.
    p.GotoRoot1->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(TitleLength(p), 0u, 5000);
    QTest::qWait(1000);
    std::optional<VideoRect> panel =
        ComputeVideoRect(720, 576, p.PanelVideo->width(), p.PanelVideo->height(), TAspectMode(mode));
    QVERIFY(panel);
    // Kinds 3 to 5 draw the disc's 4:3 picture inside that rectangle.
    if (renderer >= 2) {
      const std::optional<VideoRect> drawn =
          ComputeVideoRect(4, 3, panel->Width, panel->Height, TAspectMode::amOriginal);
      QVERIFY(drawn);
      panel = VideoRect{panel->Left + drawn->Left, panel->Top + drawn->Top, drawn->Width, drawn->Height};
    }
    QTest::mouseClick(p.PanelVideo, Qt::LeftButton, {},
                      QPoint(panel->Left + 120 * panel->Width / 720, panel->Top + 170 * panel->Height / 576));
    QTRY_COMPARE_WITH_TIMEOUT(TitleLength(p), 9u, 5000);

    // The list moves on to a clip and back to the disc: the keys stay with
    // the audience screen.
    p.PlayVideo(1, TVideoList::vlList);
    QVERIFY(!p.Session->IsDvd());
    p.PlayVideo(0, TVideoList::vlList);
    QVERIFY(p.Session->IsDvd());
  }
}

PLAYER_TEST_MAIN(TestDvd)
#include "tst_dvd.moc"
