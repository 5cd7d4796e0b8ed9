// Playback states, length and position in the four units, seeking, stop
// semantics and end-of-stream handling on real generated media.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::RunMainContextFor;
using zelvo::test::RunMainContextUntil;

// A window-mode renderer: frames need the frame rate a visible renderer
// reads from the stream.
class Timeline : public LibraryTest {
  // Returned to LibraryTest's virtual hook for every Timeline test, including the container test
  // in the second namespace; the 25 fps frame counts expected below are expected under this
  // renderer kind.
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWED; }
};

// Control calls return 1 only when they change the state. Pause from stopped and Stop when already
// stopped give 0 yet leave ZELVO_OK, so such a 0 reports a no-op, not a failure.
TEST_F(Timeline, StateTransitions) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
  EXPECT_EQ(Zelvo_ChannelPause(h), 0u);  // not playing
  EXPECT_EQ(Zelvo_ChannelStop(h), 0u);   // already stopped
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  EXPECT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  EXPECT_EQ(Zelvo_ChannelPlay(h), 0u);  // already playing
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  EXPECT_EQ(Zelvo_ChannelPause(h), 1u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PAUSED);
  // Play from paused returns 1, and Stop then works from playing.
  EXPECT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_EQ(Zelvo_ChannelStop(h), 1u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
}

TEST_F(Timeline, PositionIsWholeUnitsInEveryMode) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  // 2.7 s is truncated to 2 s.
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 2.7, ZELVO_POS_SECONDS), 1u);
  // The getter truncates to whole units of the mode asked for, not only the setter: 2 s reads as
  // 2, 2000, 50 and 20000000.
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_SECONDS), 2.0);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 2000.0);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_FRAMES), 50.0);  // 25 fps
  // Reference time counts 100 ns units: 2 s x 10,000,000 = 20,000,000.
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_REFTIME), 20000000.0);
  // A mode value the library does not know reads as 0 rather than failing.
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, 7), 0.0);

  // 1500.9 ms truncates to 1500 ms, and reading it back in seconds truncates again to 1.
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 1500.9, ZELVO_POS_MILLISECONDS), 1u);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 1500.0);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_SECONDS), 1.0);
  // The VB setter takes the same modes: 75 frames at 25 fps are 3 s, read back as 3000 ms.
  ASSERT_EQ(Zelvo_ChannelSetPositionVB(h, 75, ZELVO_POS_FRAMES), 1u);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 3000.0);
  // 5,000,000 units of 100 ns are 0.5 s, so 500 ms.
  ASSERT_EQ(Zelvo_ChannelSetPositionVB(h, 5000000, ZELVO_POS_REFTIME), 1u);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 500.0);
  // A position no 64-bit reference time can hold is refused.
  EXPECT_EQ(Zelvo_ChannelSetPosition(h, 1e300, ZELVO_POS_SECONDS), 0u);
  // NaN is refused as well; both bad seeks return 0.
  EXPECT_EQ(Zelvo_ChannelSetPosition(h, NAN, ZELVO_POS_SECONDS), 0u);
}

// Unlike positions, lengths keep their fraction: 90.5 s is 90500 ms, 90.5 x 25 = 2262.5 frames and
// 905,000,000 reference units. Each tolerance is the same 30 ms expressed in that unit.
TEST_F(Timeline, LengthKeepsItsFraction) {
  const ChannelHandle h = Open("long.mp4");
  ASSERT_NE(h, 0u);
  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 90.5, 0.03);
  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_MILLISECONDS), 90500.0, 30.0);
  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_FRAMES), 2262.5, 1.0);
  const double raw = Zelvo_ChannelGetLength(h, ZELVO_POS_REFTIME);
  EXPECT_NEAR(raw, 905000000.0, 300000.0);
  // For the unknown mode the length gives the raw reference-time value, whereas the position
  // getter gives 0.
  EXPECT_EQ(Zelvo_ChannelGetLength(h, 7), raw);
}

TEST_F(Timeline, AudioOnlyHasNoFrames) {
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 3.0, 0.05);
  // The null renderer was dropped: no renderer, frames read as 0.
  EXPECT_EQ(Zelvo_ChannelGetLength(h, ZELVO_POS_FRAMES), 0.0);
  // A frame seek with no frame rate is refused with ZELVO_ERROR_POSITION instead of landing on 0.
  EXPECT_EQ(Zelvo_ChannelSetPosition(h, 10, ZELVO_POS_FRAMES), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_POSITION);
}

// Stop keeps the position here: after about 600 ms of play from 1 s it reads past 1300 ms, stays
// put for 300 ms, and Play resumes from it, gaining more than 200 ms in 400 ms.
TEST_F(Timeline, StopKeepsThePositionAndPlayContinues) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 1, ZELVO_POS_SECONDS), 1u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  RunMainContextFor(600);
  ASSERT_EQ(Zelvo_ChannelStop(h), 1u);
  const double stopped_at = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  EXPECT_GT(stopped_at, 1300.0);
  RunMainContextFor(300);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), stopped_at);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  RunMainContextFor(400);
  EXPECT_GT(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), stopped_at + 200);
}

// An operator cueing a passage: seek, pause at once, play again, over and
// over. Playing goes on after every round.
TEST_F(Timeline, PauseAndPlayRightAfterASeekKeepPlaying) {
  // Each round seeks to 1000 ms and pauses at once, then plays. Reaching 1600 ms within 4 s needs
  // about 600 ms of real playback after the seek, so a play that is swallowed fails the round.
  const ChannelHandle h = Open("audio.mp3");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  for (int round = 0; round < 20; ++round) {
    RunMainContextFor(150);
    ASSERT_EQ(Zelvo_ChannelSetPosition(h, 1000, ZELVO_POS_MILLISECONDS), 1u) << "round " << round;
    ASSERT_EQ(Zelvo_ChannelPause(h), 1u) << "round " << round;
    RunMainContextFor(100);
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u) << "round " << round;
    ASSERT_TRUE(RunMainContextUntil([&] { return Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS) > 1600.0; }, 4000))
        << "round " << round << " stood at " << Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS) << " ms";
  }
}

// Filled by RecordSync: ends counts only ZELVO_SYNC_END calls, while last_type and handle keep
// whatever the latest callback brought.
struct SyncLog {
  int ends = 0;
  uint32_t last_type = 0;
  ChannelHandle handle = 0;
};

// The user value is the SyncLog's address cast back, so the log must stay alive for as long as
// callbacks can come.
void RecordSync(ChannelHandle handle, uint32_t type, uint32_t, uintptr_t user) {
  auto *log = reinterpret_cast<SyncLog *>(user);
  log->handle = handle;
  log->last_type = type;
  if (type == ZELVO_SYNC_END) ++log->ends;
}

// Without ZELVO_LOOP, playing from 3 s reaches the end and fires END once, with no second one 300
// ms later. The state stays PLAYING and the position holds at the end (at least 3900 ms) instead
// of switching to stopped.
TEST_F(Timeline, EndOfStreamWithoutLoopStaysPlaying) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  SyncLog log;
  EXPECT_EQ(Zelvo_ChannelCallBackSync(h, RecordSync, reinterpret_cast<uintptr_t>(&log)), 1u);
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 3, ZELVO_POS_SECONDS), 1u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(RunMainContextUntil([&] { return log.ends > 0; }, 10000));
  EXPECT_EQ(log.handle, h);
  RunMainContextFor(300);
  EXPECT_EQ(log.ends, 1);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  EXPECT_GE(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 3900.0);
}

// With ZELVO_LOOP, reaching the end from 3500 ms seeks back: the position drops below 1000 ms and
// then keeps advancing while playing.
TEST_F(Timeline, LoopRestartsWithoutACallback) {
  const ChannelHandle h = Open("clip.mp4", ZELVO_LOOP);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 3500, ZELVO_POS_MILLISECONDS), 1u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // No sync proc: the events are still drained and the loop still seeks.
  ASSERT_TRUE(RunMainContextUntil([&] { return Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS) < 1000.0; }, 10000));
  RunMainContextFor(300);
  EXPECT_GT(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 100.0);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
}

// A file that is not media makes AddFile return 0 and leaves the running channel playing and
// advancing; a real audio file added to the video-only channel returns 1.
TEST_F(Timeline, AddFileRendersIntoTheGraphOrLeavesItAlone) {
  const ChannelHandle h = Open("video_only.mp4");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  const std::string bad = zelvo::test::MediaPath("not_media.mp4");
  EXPECT_EQ(Zelvo_ChannelAddFile(h, bad.c_str(), 0), 0u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  RunMainContextFor(300);
  EXPECT_GT(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 100.0);
  const std::string audio = zelvo::test::MediaPath("audio.ogg");
  EXPECT_EQ(Zelvo_ChannelAddFile(h, audio.c_str(), 0), 1u);
}

}  // namespace

namespace {

// Positions count from the medium's first time stamp on every container,
// transport and program streams included (their time stamps start well
// above zero): the start reads 0, playing advances with the wall clock, a
// seek lands where asked and the end reads the length.
TEST_F(Timeline, EveryContainerCountsFromItsFirstTimeStamp) {
  // Expected lengths in seconds, each compared within 100 ms.
  const struct {
    const char *name;
    double length;
  } media[] = {{"clip.mp4", 4.0}, {"clip.ts", 4.0}, {"clip.mpg", 3.0}, {"clip.webm", 3.0}, {"subtitles.mkv", 4.0}};
  for (const auto &m : media) {
    const ChannelHandle h = Open(m.name);
    ASSERT_NE(h, 0u) << m.name;
    const double length = Zelvo_ChannelGetLength(h, ZELVO_POS_MILLISECONDS);
    EXPECT_NEAR(length, m.length * 1000, 100) << m.name;
    // 40 ms of slack is one frame period at 25 fps.
    EXPECT_LE(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 40.0) << m.name;

    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u) << m.name;
    // The elapsed time is measured on the wall clock rather than assumed to be 1200 ms, because
    // running the main context can overrun; the position must match it within 400 ms.
    const auto started = std::chrono::steady_clock::now();
    RunMainContextFor(1200);
    const double played_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    EXPECT_NEAR(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), played_ms, 400) << m.name;

    // Seek then pause at once; the paused position must read within 100 ms of 2000.
    ASSERT_EQ(Zelvo_ChannelSetPosition(h, 2000, ZELVO_POS_MILLISECONDS), 1u) << m.name;
    ASSERT_EQ(Zelvo_ChannelPause(h), 1u) << m.name;
    EXPECT_NEAR(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 2000, 100) << m.name;

    // The sync proc is attached only now, so its END comes from playing on from 2 s, and at that
    // moment the position must read the length measured at the start.
    SyncLog log;
    Zelvo_ChannelCallBackSync(h, RecordSync, reinterpret_cast<uintptr_t>(&log));
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u) << m.name;
    ASSERT_TRUE(RunMainContextUntil([&] { return log.ends > 0; }, 10000)) << m.name;
    EXPECT_NEAR(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), length, 150) << m.name;
    // Freed inside the loop because log lives on this iteration's stack; no callback may reach it
    // after the iteration ends.
    Zelvo_StreamFree(h);
  }
}

}  // namespace
