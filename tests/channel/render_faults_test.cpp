// Media and graphs that used to hang a creation or never end: subtitle
// tracks, an element plug-in that takes anything, sinks that never get
// data, and seeks to positions no clock can reach. Each step runs under a
// watchdog: a hang aborts the program instead of stalling the suite.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/class_registry.h"
#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/watchdog.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::RunMainContextUntil;
using zelvo::test::Watchdog;

// Plays the channel and waits for ZELVO_SYNC_END.
bool PlaysToTheEnd(ChannelHandle h, int timeout_ms) {
  bool ended = false;
  Zelvo_ChannelCallBackSync(
      h,
      [](ChannelHandle, uint32_t type, uint32_t, uintptr_t user) {
        if (type == ZELVO_SYNC_END) *reinterpret_cast<bool *>(user) = true;
      },
      reinterpret_cast<uintptr_t>(&ended));
  if (Zelvo_ChannelPlay(h) != 1) return false;
  const bool result = RunMainContextUntil([&] { return ended; }, timeout_ms);
  Zelvo_ChannelCallBackSync(h, nullptr, 0);
  return result;
}

// A window-mode renderer, which reports the picture's size.
class RenderFaults : public LibraryTest {
 protected:
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWED; }
  static void TearDownTestSuite() {
    Zelvo_SetConfig(ZELVO_CONFIG_AUDIO_DEVICE, ZELVO_AUDIO_DEFAULT_DEVICE);
    LibraryTest::TearDownTestSuite();
  }
};

// A text track is no stream to decode further: the medium opens at once
// with picture and sound, and plays to its end.
TEST_F(RenderFaults, MediaWithSubtitleTracksOpenAndEnd) {
  for (const char *name : {"subtitles.mkv", "subtitles.mp4"}) {
    Watchdog watchdog(name, 30);
    const auto started = std::chrono::steady_clock::now();
    const ChannelHandle h = Open(name);
    ASSERT_NE(h, 0u) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << name;
    ZelvoChannelInfo info{};
    Zelvo_ChannelGetInfo(h, &info);
    EXPECT_EQ(info.video_width, 320) << name;
    EXPECT_EQ(info.audio_channels, 2u) << name;
    EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 4.0, 0.1) << name;
    EXPECT_TRUE(PlaysToTheEnd(h, 10000)) << name;
  }
}

std::string FakesinkClassId() { return zelvo::platform::FormatClassId(zelvo::platform::ClassIdOfFactory("fakesink")); }

// An element plug-in whose input takes anything (a discarding sink) must
// not swallow the file before it is split into streams: the picture still
// reaches the video renderer, the length is known and the end comes. (As a
// renderer already in the graph, the plug-in may take the decoded sound.)
TEST_F(RenderFaults, APluginThatTakesAnythingDoesNotSwallowTheFile) {
  const uint32_t plugin = Zelvo_LoadPluginDS(FakesinkClassId().c_str(), "Take Anything", 0);
  ASSERT_NE(plugin, 0u);
  {
    Watchdog watchdog("clip.mp4 with a discarding plug-in", 40);
    const ChannelHandle h = Open("clip.mp4");
    ASSERT_NE(h, 0u);
    ZelvoChannelInfo info{};
    Zelvo_ChannelGetInfo(h, &info);
    EXPECT_EQ(info.video_width, 320);
    EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 4.0, 0.1);
    EXPECT_TRUE(PlaysToTheEnd(h, 10000));
  }
  EXPECT_EQ(Zelvo_RemovePlugin(plugin), 1u);
}

// Renderers left without data (an explicit audio device, a sink plug-in,
// on a medium without sound) do not hold up the end, nor looping.
TEST_F(RenderFaults, UnconnectedRenderersDoNotHoldUpTheEnd) {
  Watchdog watchdog("video_only.mp4 with unconnected renderers", 60);
  {
    const uint32_t plugin = Zelvo_LoadPluginDS(FakesinkClassId().c_str(), "Idle Sink", 0);
    ASSERT_NE(plugin, 0u);
    const ChannelHandle h = Open("video_only.mp4");
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(PlaysToTheEnd(h, 10000)) << "with an idle sink plug-in";
    Zelvo_RemovePlugin(plugin);
  }
  Zelvo_SetConfig(ZELVO_CONFIG_AUDIO_DEVICE, 1);
  const ChannelHandle h = Open("video_only.mp4");
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(PlaysToTheEnd(h, 10000)) << "with an explicit audio device";
  const ChannelHandle looping = Open("video_only.mp4", ZELVO_LOOP);
  ASSERT_NE(looping, 0u);
  int ends = 0;
  Zelvo_ChannelCallBackSync(
      looping,
      [](ChannelHandle, uint32_t type, uint32_t, uintptr_t user) {
        if (type == ZELVO_SYNC_END) ++*reinterpret_cast<int *>(user);
      },
      reinterpret_cast<uintptr_t>(&ends));
  ASSERT_EQ(Zelvo_ChannelPlay(looping), 1u);
  EXPECT_TRUE(RunMainContextUntil([&] { return ends >= 2; }, 15000));
  Zelvo_SetConfig(ZELVO_CONFIG_AUDIO_DEVICE, ZELVO_AUDIO_DEFAULT_DEVICE);
}

// Positions whose time does not fit the clock are refused; the channel
// stays where it was and still seeks.
TEST_F(RenderFaults, SeeksBeyondTheClockAreRefused) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 1.0, ZELVO_POS_SECONDS), 1u);
  const struct {
    int64_t position;
    int32_t mode;
  } cases[] = {{INT64_MAX, ZELVO_POS_REFTIME},
               {INT64_MAX / 50, ZELVO_POS_REFTIME},
               {10'000'000'000LL, ZELVO_POS_SECONDS},
               {INT64_MAX / 1000, ZELVO_POS_MILLISECONDS}};
  for (const auto &c : cases) {
    EXPECT_EQ(Zelvo_ChannelSetPositionVB(h, c.position, c.mode), 0u) << c.position << " mode " << c.mode;
    EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 1000.0) << c.position;
  }
  EXPECT_EQ(Zelvo_ChannelSetPosition(h, 1e10, ZELVO_POS_SECONDS), 0u);
  EXPECT_EQ(Zelvo_ChannelSetPosition(h, 2.0, ZELVO_POS_SECONDS), 1u);
  EXPECT_EQ(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 2000.0);
}

// Damaged files a fuzzer found: a WebM that opens and plays, then an MP4
// cut after 2829 bytes (its demuxer fails while the decoder is still
// plugging it in, and the decoder drops that error), then a WebM whose
// render fails after part of it prerolled. In this order the MP4 used to
// wait out the whole render timeout now and then, and the last file to
// hang its clean-up. Every creation returns within seconds, and the
// library goes on working.
TEST_F(RenderFaults, DamagedFilesAreRefusedWithinSeconds) {
  const std::string folder = ZELVO_DAMAGED_MEDIA_DIR;
  for (int round = 0; round < 4; ++round) {
    for (const char *name : {"plays-webm.webm", "cut-at-2829.mp4", "fails-after-preroll.webm"}) {
      SCOPED_TRACE(name);
      Watchdog watchdog(name, 60);
      const std::string path = folder + "/" + name;
      const auto started = std::chrono::steady_clock::now();
      const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, 0);
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "round " << round;
      if (!h) continue;
      Zelvo_ChannelPlay(h);
      RunMainContextUntil([] { return false; }, 300);
      EXPECT_EQ(Zelvo_StreamFree(h), 1u);
    }
  }
  const ChannelHandle h = Open("clip.mp4");
  EXPECT_NE(h, 0u);
}

}  // namespace
