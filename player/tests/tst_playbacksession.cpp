// The playback core without any window: the real library plays generated
// clips into a null renderer while the tests drive the session the way the
// main window's timer and buttons do.
#include "PlayList.h"
#include "PlaybackSession.h"
#include "TestMedia.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Calls the session's tick every 15 ms (the window's polling timer) for
// `ms` milliseconds and returns every step that was not Nothing; a
// PlayEntry step is started as the window starts it.
QList<NextStep> Run(PlaybackSession &session, const TPlayList &list, int ms) {
  QList<NextStep> steps;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QTest::qWait(15);
    const NextStep step = session.Tick();
    if (step.Kind == NextStep::Nothing) continue;
    steps << step;
    if (step.Kind == NextStep::PlayEntry) {
      const TPlayListItem &e = list.Item(step.Index);
      session.Open(e.FileName, 0);
      session.Start(step.List, step.Index, e.StartPosition, e.EndPosition, step.LoopCounter);
    }
  }
  return steps;
}

int Starts(const QList<NextStep> &steps, NextStep::Action kind) {
  int count = 0;
  for (const NextStep &s : steps) count += s.Kind == kind;
  return count;
}

}  // namespace

class TestPlaybackSession : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void nothingPlaysAfterTheEndUntilPlay();
  void staleEndOfStreamIsIgnored();
  void audioOnlyMediumLoops_data();
  void audioOnlyMediumLoops();
  void openFailureLeavesNothingOpen();
};

void TestPlaybackSession::initTestCase() {
  QVERIFY(QFile::exists(MediaFile("clip.mp4")));
  QVERIFY(Zelvo_Init(0) != 0);
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
}

void TestPlaybackSession::nothingPlaysAfterTheEndUntilPlay() {
  // Two short segments, "Stop playback" at the end.
  TPlayList list;
  for (int64_t start : {200, 1000}) {
    TPlayListItem &e = list.Add(MediaFile("clip.mp4"));
    e.StartPosition = start;
    e.EndPosition = start + 300;
  }
  PlaybackSession session(list, {});
  QVERIFY(session.Open(list.Item(0).FileName, 0));
  session.Start(TVideoList::vlSegmentList, 0, 200, 500, 0);
  const QList<NextStep> steps = Run(session, list, 1500);
  QCOMPARE(steps, (QList<NextStep>{{NextStep::PlayEntry, 1, TVideoList::vlSegmentList, 0},
                                   {NextStep::StopChannel, 0, TVideoList::vlNone, 0}}));
  QVERIFY(session.Finished());
  QCOMPARE(Zelvo_ChannelGetState(session.Channel()), ZELVO_STATE_STOPPED);

  // While stopped at the end, what the operator does to the list decides
  // nothing: a new entry, a higher loop count, "Loop".
  list.Add(MediaFile("clip.mp4")).EndPosition = 300;
  list.Item(1).Loop = 4;
  session.SetLoopAtEnd(true);
  QCOMPARE(Run(session, list, 400), QList<NextStep>());
  QCOMPARE(Zelvo_ChannelGetState(session.Channel()), ZELVO_STATE_STOPPED);
  // A late end-of-stream report of the finished run changes nothing either.
  session.EndOfStream(session.Channel());
  QCOMPARE(Run(session, list, 100), QList<NextStep>());

  // Play starts the list again from its first entry, and it keeps playing.
  const NextStep play = session.Resume();
  QCOMPARE(play, (NextStep{NextStep::PlayEntry, 0, TVideoList::vlSegmentList, 0}));
  session.Start(play.List, play.Index, 200, 500, 0);
  QVERIFY(!session.Finished());
  QTest::qWait(150);
  QCOMPARE(Zelvo_ChannelGetState(session.Channel()), ZELVO_STATE_PLAYING);
  const QList<NextStep> again = Run(session, list, 600);
  QVERIFY(!again.isEmpty());
  QCOMPARE(again.first(), (NextStep{NextStep::PlayEntry, 1, TVideoList::vlSegmentList, 0}));
}

void TestPlaybackSession::staleEndOfStreamIsIgnored() {
  // A segment ending 10 ms before the end of the 2.00 s clip, played 3
  // more times: the file's end-of-stream lands right after each restart.
  TPlayList list;
  TPlayListItem &e = list.Add(MediaFile("wide.mp4"));
  e.StartPosition = 1000;
  e.EndPosition = 1990;
  e.Loop = 3;
  PlaybackSession session(list, {});
  QVERIFY(session.Open(e.FileName, 0));
  QElapsedTimer clock;
  clock.start();
  session.Start(TVideoList::vlSegmentList, 0, 1000, 1990, 0);

  // A report delivered just after a restart belongs to the run before it.
  QTest::qWait(50);
  session.EndOfStream(session.Channel());
  QCOMPARE(session.Tick(), NextStep());
  // A report for another channel is not this medium's.
  session.EndOfStream(session.Channel() + 1000);
  QCOMPARE(session.Tick(), NextStep());

  QList<NextStep> steps;
  while (clock.elapsed() < 8000 && !session.Finished()) {
    QTest::qWait(15);
    const NextStep step = session.Tick();
    if (step.Kind == NextStep::PlayEntry) session.Start(step.List, step.Index, 1000, 1990, step.LoopCounter);
    if (step.Kind != NextStep::Nothing) steps << step;
  }
  // Four runs of 0.99 s: three repetitions, then the stop.
  QCOMPARE(Starts(steps, NextStep::PlayEntry), 3);
  QCOMPARE(steps.last().Kind, NextStep::StopChannel);
  QVERIFY2(clock.elapsed() >= 3800, qPrintable(QString::number(clock.elapsed())));
}

void TestPlaybackSession::audioOnlyMediumLoops_data() {
  QTest::addColumn<QString>("file");
  QTest::newRow("ogg") << QStringLiteral("audio.ogg");
}

void TestPlaybackSession::audioOnlyMediumLoops() {
  QFETCH(QString, file);
  const QString name = MediaFile(file.toUtf8().constData());
  TPlayList none;
  PlaybackSession session(none, [name] { return QStringList{name}; });
  session.SetLoopAtEnd(true);
  QVERIFY(session.Open(name, 0));
  const double length = Zelvo_ChannelGetLength(session.Channel(), ZELVO_POS_MILLISECONDS);
  QVERIFY(length > 0 && length < 10000);
  session.Start(TVideoList::vlList, 0, 0, -1, 0);
  // The single medium of the list starts over at its end, each time.
  int restarts = 0;
  QElapsedTimer clock;
  clock.start();
  while (restarts < 2 && clock.elapsed() < int(length) * 4 + 5000) {
    QTest::qWait(15);
    restarts += session.Tick().Kind == NextStep::RestartMedium;
  }
  QVERIFY2(restarts == 2, qPrintable(QStringLiteral("%1 restarts; at %2 ms, state %3")
                                         .arg(restarts)
                                         .arg(Zelvo_ChannelGetPosition(session.Channel(), ZELVO_POS_MILLISECONDS))
                                         .arg(Zelvo_ChannelGetState(session.Channel()))));
  QTest::qWait(300);
  QCOMPARE(Zelvo_ChannelGetState(session.Channel()), ZELVO_STATE_PLAYING);
  QVERIFY(Zelvo_ChannelGetPosition(session.Channel(), ZELVO_POS_MILLISECONDS) < length);
}

void TestPlaybackSession::openFailureLeavesNothingOpen() {
  TPlayList none;
  PlaybackSession session(none, {});
  QVERIFY(session.Open(MediaFile("clip.mp4"), 0));
  QSignalSpy changed(&session, &PlaybackSession::MediumChanged);
  QVERIFY(!session.Open(MediaFile("not_media.mp4"), 0));
  QCOMPARE(changed.count(), 1);
  QCOMPARE(session.Channel(), 0u);
  QVERIFY(session.FileName().isEmpty());
  QCOMPARE(session.Tick(), NextStep());
  QCOMPARE(session.Resume(), NextStep());
}

QTEST_GUILESS_MAIN(TestPlaybackSession)
#include "tst_playbacksession.moc"
