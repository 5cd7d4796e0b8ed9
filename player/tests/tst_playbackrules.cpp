// The decisions of playback without any window: what plays next, the
// picture's rectangle and where Rewind and Forward land.
#include "PlaybackOrder.h"
#include "VideoRect.h"
#include "zelvo.h"

#include <QTest>
#include <vector>

// Registered so these types can serve as data columns read back with QFETCH.
Q_DECLARE_METATYPE(NextStep)
Q_DECLARE_METATYPE(VideoRect)
Q_DECLARE_METATYPE(PlaybackState)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Plays the selection playlist whose entries have these Loop counts from
// its first row, the way the player follows DecideNextStep, and returns the
// rows in the order they play (1-based), stopping at a stop or after
// `limit` starts.
QList<int> SelectionOrder(const std::vector<int> &loops, bool loopAtEnd, int limit) {
  // Starts as if row 0 of the selection playlist were playing on an open channel.
  PlaybackState state;
  state.CurrentList = TVideoList::vlSegmentList;
  state.HasChannel = true;
  state.SelectionRows = int(loops.size());
  state.CurrentIndex = 0;
  state.LoopAtEnd = loopAtEnd;
  QList<int> order{1};
  while (order.size() < limit) {
    // Each step reads the Loop count of the row now playing; any step other than PlayEntry ends
    // the run, and limit stops an endless "Loop".
    state.EntryLoop = loops[size_t(state.CurrentIndex)];
    const NextStep step = DecideNextStep(state);
    if (step.Kind != NextStep::PlayEntry) break;
    state.CurrentIndex = step.Index;
    // The counter is carried back so that repetitions of the same row are counted.
    state.LoopCounter = step.LoopCounter;
    order << step.Index + 1;
  }
  return order;
}

NextStep Play(int index, TVideoList list, int counter = 0) { return {NextStep::PlayEntry, index, list, counter}; }

// Builds a non-playing expectation; the comparison also checks its zero index, vlNone list and
// zero counter.
NextStep Just(NextStep::Action action) { return {action, 0, TVideoList::vlNone, 0}; }

}  // namespace

class TestPlaybackRules : public QObject {
  Q_OBJECT
 private slots:
  void selectionOrder_data();
  void selectionOrder();
  void videoListNext_data();
  void videoListNext();
  void videoRect_data();
  void videoRect();
  void seekTargets();
  void rendererRectangles();
  void pointsBetweenPictures_data();
  void pointsBetweenPictures();
};

void TestPlaybackRules::selectionOrder_data() {
  QTest::addColumn<std::vector<int>>("loops");
  QTest::addColumn<bool>("loopAtEnd");
  QTest::addColumn<QList<int>>("expected");

  // Row 2 plays three times, row 3 wraps to row 1, and the limit of 8 cuts the endless loop.
  QTest::newRow("second twice more, Loop") << std::vector<int>{0, 2, 0} << true << QList<int>{1, 2, 2, 2, 3, 1, 2, 2};
  QTest::newRow("second twice more, Stop") << std::vector<int>{0, 2, 0} << false << QList<int>{1, 2, 2, 2, 3};
  // Loop 1 on a single segment plays it twice, then stops.
  QTest::newRow("one segment Loop=1, Stop") << std::vector<int>{1} << false << QList<int>{1, 1};
  QTest::newRow("one segment Loop=1, Loop") << std::vector<int>{1} << true << QList<int>{1, 1, 1, 1, 1, 1, 1, 1};
  // A negative count is treated as no repetition.
  QTest::newRow("negative Loop plays once") << std::vector<int>{-3, 0} << false << QList<int>{1, 2};
}

void TestPlaybackRules::selectionOrder() {
  QFETCH(std::vector<int>, loops);
  QFETCH(bool, loopAtEnd);
  QFETCH(QList<int>, expected);
  QCOMPARE(SelectionOrder(loops, loopAtEnd, 8), expected);
}

void TestPlaybackRules::videoListNext_data() {
  QTest::addColumn<PlaybackState>("state");
  QTest::addColumn<NextStep>("expected");

  // An openRow of -1 means the open medium is not one of the list's rows.
  const auto videoList = [](int rows, int openRow, bool loop, bool channel = true) {
    PlaybackState s;
    s.CurrentList = TVideoList::vlList;
    s.VideoRows = rows;
    s.OpenVideoRow = openRow;
    s.LoopAtEnd = loop;
    s.HasChannel = channel;
    return s;
  };
  QTest::newRow("B of A,B,C starts C") << videoList(3, 1, false) << Play(2, TVideoList::vlList);
  QTest::newRow("C with Loop starts A") << videoList(3, 2, true) << Play(0, TVideoList::vlList);
  QTest::newRow("C with Stop stays at its end") << videoList(3, 2, false) << Just(NextStep::Nothing);
  QTest::newRow("open medium not in the list starts row 1") << videoList(3, -1, false) << Play(1, TVideoList::vlList);
  QTest::newRow("one row, Loop: restart") << videoList(1, 0, true) << Just(NextStep::RestartMedium);
  QTest::newRow("one row, Stop: stop") << videoList(1, 0, false) << Just(NextStep::StopChannel);
  QTest::newRow("one row, no channel") << videoList(1, 0, true, false) << Just(NextStep::Nothing);
  QTest::newRow("empty video list") << videoList(0, -1, true) << Just(NextStep::Nothing);

  PlaybackState stale;
  stale.CurrentList = TVideoList::vlSegmentList;
  stale.HasChannel = true;
  stale.SelectionRows = 2;
  stale.CurrentIndex = 7;  // rows removed while playing: start from row 0
  QTest::newRow("stale selection index") << stale << Play(1, TVideoList::vlSegmentList);
  stale.SelectionRows = 0;
  QTest::newRow("empty selection list") << stale << Just(NextStep::Nothing);
  // A default state has no current list, so nothing follows.
  QTest::newRow("nothing played yet") << PlaybackState{} << Just(NextStep::Nothing);
}

void TestPlaybackRules::videoListNext() {
  QFETCH(PlaybackState, state);
  QFETCH(NextStep, expected);
  QCOMPARE(DecideNextStep(state), expected);
}

void TestPlaybackRules::videoRect_data() {
  QTest::addColumn<QSize>("video");
  QTest::addColumn<QSize>("window");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QRect>("expected");  // left, top, width, height

  // The width fills 1920, so the height stays 800 and the top is (1080 - 800) / 2 = 140.
  QTest::newRow("1920x800 Original, letterbox")
      << QSize(1920, 800) << QSize(1920, 1080) << int(TAspectMode::amOriginal) << QRect(0, 140, 1920, 800);
  // 4:3 at a height of 1080 is 1440 wide, centred at (1920 - 1440) / 2 = 240.
  QTest::newRow("1920x800 as 4:3, pillarbox")
      << QSize(1920, 800) << QSize(1920, 1080) << int(TAspectMode::am4_3) << QRect(240, 0, 1440, 1080);
  // 16:9 across 800 gives a height of 450, centred at (600 - 450) / 2 = 75.
  QTest::newRow("720x576 as 16:9 in 800x600")
      << QSize(720, 576) << QSize(800, 600) << int(TAspectMode::am16_9) << QRect(0, 75, 800, 450);
  // 640 / 2.35 is 272.3, truncated to 272, so the top is (480 - 272) / 2 = 104.
  QTest::newRow("235:100 truncates the height")
      << QSize(640, 272) << QSize(640, 480) << int(TAspectMode::am235_100) << QRect(0, 104, 640, 272);
}

void TestPlaybackRules::videoRect() {
  QFETCH(QSize, video);
  QFETCH(QSize, window);
  QFETCH(int, mode);
  QFETCH(QRect, expected);
  const std::optional<VideoRect> rect =
      ComputeVideoRect(video.width(), video.height(), window.width(), window.height(), TAspectMode(mode));
  // No value means no rectangle could be computed, which would fail here.
  QVERIFY(rect);
  QCOMPARE(QRect(rect->Left, rect->Top, rect->Width, rect->Height), expected);
}

void TestPlaybackRules::seekTargets() {
  // A zero video width or height yields no rectangle at all.
  QVERIFY(!ComputeVideoRect(0, 240, 800, 600, TAspectMode::amOriginal));
  QVERIFY(!ComputeVideoRect(320, 0, 800, 600, TAspectMode::am16_9));
  // Rewind subtracts the step and stops at 0: 12 - 30 gives 0, 45 - 30 gives 15.
  QCOMPARE(RewindPosition(12, 30), 0.0);
  QCOMPARE(RewindPosition(45, 30), 15.0);
  QCOMPARE(ForwardPosition(90, 30, 100.5), 99.5);  // the library seeks to 99 s
  // Far from the end, Forward simply adds the step: 10 + 30 = 40.
  QCOMPARE(ForwardPosition(10, 30, 100.5), 40.0);
}

void TestPlaybackRules::rendererRectangles() {
  // 4:3 on 1920 x 1080: the windowless kinds read right and bottom, the
  // window kinds width and height; the null and callback kinds get the latter.
  const VideoRect r{240, 0, 1440, 1080};
  // edges are left, top, right = 240 + 1440 and bottom = 0 + 1080; size keeps width and height.
  const std::array<int, 4> edges{240, 0, 1680, 1080}, size{240, 0, 1440, 1080};
  for (uint32_t kind : {ZELVO_RENDERER_VMR7_WINDOWLESS, ZELVO_RENDERER_VMR9_WINDOWLESS, ZELVO_RENDERER_EVR})
    QCOMPARE(RendererRectangle(r, kind), edges);
  for (uint32_t kind :
       {ZELVO_RENDERER_VMR7_WINDOWED, ZELVO_RENDERER_VMR9_WINDOWED, ZELVO_RENDERER_NULL, ZELVO_RENDERER_CALLBACK})
    QCOMPARE(RendererRectangle(r, kind), size);
}

void TestPlaybackRules::pointsBetweenPictures_data() {
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<VideoRect>("from");
  QTest::addColumn<VideoRect>("to");
  QTest::addColumn<QPoint>("expected");
  // The panel's picture is 320 wide and the screen's 1440, a scale of 4.5.
  const VideoRect panel{40, 0, 320, 240}, screen{240, 0, 1440, 1080};
  QTest::newRow("corner") << QPoint(40, 0) << panel << screen << QPoint(240, 0);
  // (200 - 40) * 4.5 + 240 = 960 and 120 * 4.5 = 540.
  QTest::newRow("centre") << QPoint(200, 120) << panel << screen << QPoint(960, 540);
  // Points outside the picture are scaled too: (20 - 40) * 4.5 + 240 = 150.
  QTest::newRow("bar left of the picture") << QPoint(20, 120) << panel << screen << QPoint(150, 540);
  // With an empty source rectangle the point comes back unchanged.
  QTest::newRow("no picture yet") << QPoint(7, 9) << VideoRect{} << screen << QPoint(7, 9);
}

void TestPlaybackRules::pointsBetweenPictures() {
  QFETCH(QPoint, at);
  QFETCH(VideoRect, from);
  QFETCH(VideoRect, to);
  QFETCH(QPoint, expected);
  const std::array<int, 2> p = MapBetweenPictures(at.x(), at.y(), from, to);
  QCOMPARE(QPoint(p[0], p[1]), expected);
}

// No QApplication is created, since these checks use no widgets or event loop.
QTEST_APPLESS_MAIN(TestPlaybackRules)
#include "tst_playbackrules.moc"
