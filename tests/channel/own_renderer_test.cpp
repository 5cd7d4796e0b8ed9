// Channels whose frames go to the caller's callbacks.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::RunMainContextUntil;

struct Frames {
  std::atomic<int> frames{0};
  std::atomic<int> bad_sizes{0};
  std::atomic<int> closes{0};
};

int32_t AcceptRgb32(const ZelvoBitmapInfoHeader *, VideoFormatCode format, int32_t, int32_t, uintptr_t) {
  return format == ZELVO_VIDEO_FORMAT_RGB32;
}
void CountFrame(const void *, int32_t length, uintptr_t user) {
  auto *f = reinterpret_cast<Frames *>(user);
  ++f->frames;
  if (length != 320 * 240 * 4) ++f->bad_sizes;
}
void CountClose(uintptr_t user) { ++reinterpret_cast<Frames *>(user)->closes; }

const OwnRendererCallbacks kCallbacks = {CountClose, CountFrame, AcceptRgb32};

class OwnRenderer : public LibraryTest {};

TEST_F(OwnRenderer, FramesReachTheCallerAndTheKindSticks) {
  Frames frames;
  const std::string clip = MediaPath("clip.mp4");
  const ChannelHandle h =
      Zelvo_StreamCreateOwnRenderer(clip.c_str(), &kCallbacks, reinterpret_cast<uintptr_t>(&frames), 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_GetConfig(ZELVO_CONFIG_VIDEO_RENDERER), ZELVO_RENDERER_CALLBACK);
  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.video_width, 320);
  EXPECT_EQ(info.video_height, 240);

  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 3, ZELVO_POS_SECONDS), 1u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_TRUE(RunMainContextUntil([&] { return frames.frames >= 20; }, 10000));
  EXPECT_EQ(frames.bad_sizes, 0);
  EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  // Closed exactly once, when the channel went.
  EXPECT_EQ(frames.closes, 1);
  const int after_free = frames.frames;
  zelvo::test::RunMainContextFor(200);
  EXPECT_EQ(frames.frames, after_free);
}

TEST_F(OwnRenderer, MissingCallbacksLeaveTheChannelWithoutVideo) {
  const std::string clip = MediaPath("clip.mp4");
  const OwnRendererCallbacks incomplete = {nullptr, CountFrame, AcceptRgb32};
  const ChannelHandle h = Zelvo_StreamCreateOwnRenderer(clip.c_str(), &incomplete, 0, 0);
  ASSERT_NE(h, 0u);  // the audio still plays
  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.video_width, 0);
  EXPECT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  EXPECT_EQ(Zelvo_StreamCreateOwnRenderer(nullptr, &kCallbacks, 0, 0), 0u);
}

}  // namespace
