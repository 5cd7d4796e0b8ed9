// DVDs in the player, on the generated disc (root menu and title menu with
// three buttons; titles 1 to 3 of 9, 5 and 6 seconds with 3, 1 and 2
// chapters of 3, 5 and 3 seconds): the "Navigation" menu, locations that
// are no DVD, and a snapshot of the 720 x 576 picture.
#include "FrameCapture.h"
#include "Main.h"
#include "PlaybackTestSupport.h"
#include "PlayerTestMain.h"
#include "SettingsModel.h"
#include "zelvo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>
#include <memory>

namespace {

QString Disc() { return MediaFile("dvd_menus"); }

uint32_t PlayTime(const TFormPlayer &p)
{
  return uint32_t(Zelvo_DVDGetProperty(p.Session->Channel(), ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_PLAY_TIME));
}

QString Length(uint32_t seconds) { return FormatTime(int64_t(seconds) * 1000); }

} // namespace

class TestDvd : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanup();
  void titlesMenuListsTitlesAndPlaysChapters();
  void locationsThatAreNoDvdShowTheOpenError_data();
  void locationsThatAreNoDvdShowTheOpenError();
  void snapshotOfTheDvdPicture();

private:
  TFormPlayer &StartDisc()
  {
    m_player = std::make_unique<TFormPlayer>();
    m_player->show();
    [&] { QVERIFY(QTest::qWaitForWindowExposed(m_player.get())); }();
    m_player->AddFile(Disc());
    m_player->PlayVideo(0, TVideoList::vlList);
    return *m_player;
  }
  // Clicks "Chapter 1" of title `title` the way the operator does and
  // waits until the title plays from its start.
  void PlayTitleFromMenu(TFormPlayer &p, int title, uint32_t length)
  {
    p.Titles1->actions()[title - 1]->menu()->actions()[0]->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(p.LabelLengthValue->text(), Length(length), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(PlayTime(p) < 1, 3000);
  }
  std::unique_ptr<TFormPlayer> m_player;
};

void TestDvd::initTestCase()
{
  if (!QFile::exists(Disc() + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO")))
    QSKIP("no generated DVD (ZELVO_TEST_MEDIA/dvd_menus)");
  QFile settings(SettingsFileName());
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.write("[Options]\nDisableSplashScreen=1\n");
}

void TestDvd::cleanup() { m_player.reset(); }

void TestDvd::titlesMenuListsTitlesAndPlaysChapters()
{
  TFormPlayer &p = StartDisc();
  QVERIFY(p.Session->Channel() != 0);
  QVERIFY(p.Session->IsDvd());
  QVERIFY(p.Navigation1->menuAction()->isVisible());
  QStringList titles;
  for (const QAction *title : p.Titles1->actions()) {
    QVERIFY(title->menu());
    QStringList chapters;
    for (const QAction *chapter : title->menu()->actions())
      chapters << chapter->text();
    titles << title->text() + QStringLiteral(": ") + chapters.join(QStringLiteral(", "));
  }
  QCOMPARE(titles, (QStringList{QStringLiteral("Title 1: Chapter 1, Chapter 2, Chapter 3"),
                                QStringLiteral("Title 2: Chapter 1"),
                                QStringLiteral("Title 3: Chapter 1, Chapter 2")}));

  // "Chapter 2" of a title jumps 3 seconds into it, well before the title
  // itself gets there. Only a click plays: passing over a title's submenu
  // leaves the title that plays as it is.
  for (const auto &[title, length] : {std::pair{1, 9u}, std::pair{3, 6u}}) {
    PlayTitleFromMenu(p, title, length);
    const QString playing = p.LabelLengthValue->text();
    for (QAction *other : p.Titles1->actions())
      emit other->menu()->aboutToShow();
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

void TestDvd::locationsThatAreNoDvdShowTheOpenError_data()
{
  QTest::addColumn<QString>("kind");
  QTest::newRow("folder of media files") << "media";
  QTest::newRow("empty folder") << "empty";
  QTest::newRow("damaged IFO and backup") << "damaged";
}

void TestDvd::locationsThatAreNoDvdShowTheOpenError()
{
  QFETCH(QString, kind);
  QTemporaryDir temporary;
  QString folder = temporary.path();
  if (kind == QLatin1String("media")) {
    folder = MediaFile("");
  } else if (kind == QLatin1String("damaged")) {
    QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), Disc() + QStringLiteral("/VIDEO_TS"), folder}) == 0);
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
  QVERIFY2(text.startsWith(QStringLiteral("Error opening file:\r\n") + folder + QStringLiteral("\r\n")), qPrintable(text));
  QCOMPARE(p.Session->Channel(), 0u);
  QVERIFY(!p.Session->IsDvd());
  QVERIFY(!p.Navigation1->menuAction()->isVisible());
  QCOMPARE(p.ListViewStreams->topLevelItemCount(), 1); // the row stays
}

void TestDvd::snapshotOfTheDvdPicture()
{
  TFormPlayer &p = StartDisc();
  QVERIFY(p.Session->Channel() != 0);
  QTest::qWait(1500); // the root menu's picture shows

  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("frame.bmp"));
  QString proposed;
  QTimer::singleShot(500, [&] {
    if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
      proposed = dialog->selectedFiles().value(0);
      // Typed into the name field as the operator does: the dialog's
      // selectFile() leaves a name field that has the focus as it is.
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(saved);
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  QString position = p.LabelPlaybackPositionValue->text();
  p.CaptureCurrentVideoFrame1->trigger();
  QCOMPARE(proposed, Disc() + position.replace(QLatin1Char(':'), QLatin1Char('.')) + QStringLiteral(".bmp"));
  QCOMPARE(QFileInfo(saved).size(), 54 + 1658880);

  const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
  if (identify.isEmpty())
    QSKIP("ImageMagick's identify is not installed");
  QProcess viewer;
  viewer.start(identify, {QStringLiteral("-format"), QStringLiteral("%w %h"), saved});
  QVERIFY(viewer.waitForFinished(20000));
  QCOMPARE(QString::fromUtf8(viewer.readAllStandardOutput()), QStringLiteral("720 576"));
}

PLAYER_TEST_MAIN(TestDvd)
#include "tst_dvd.moc"
