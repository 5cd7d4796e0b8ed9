// Frame-processing callbacks on a channel's Video Processor: ids and
// refusals, the order callbacks run in, the frames they get, changes that
// reach the screen, unchanged frame times, and removal while frames flow.
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"
#include "video/video_format_code.h"

namespace {

using zelvo::test::ReadPixel;
using zelvo::test::RunMainContextUntil;
using zelvo::test::TestWindow;

constexpr uint32_t kFirstId = 231223;

// What the callbacks saw, from the streaming thread.
struct Calls {
  std::mutex lock;
  std::vector<uint32_t> ids;  // in call order
  std::vector<uint32_t> lengths;
  std::vector<uint32_t> formats;
  std::atomic<int> frames{0};
};

void Record(uint32_t id, uint32_t reserved1, void *, uint32_t length, uint32_t format, uint32_t reserved2,
            uint32_t reserved3, uintptr_t user) {
  auto *calls = reinterpret_cast<Calls *>(user);
  EXPECT_EQ(reserved1 | reserved2 | reserved3, 0u);
  std::lock_guard hold(calls->lock);
  calls->ids.push_back(id);
  calls->lengths.push_back(length);
  calls->formats.push_back(format);
}

void CountFrame(uint32_t, uint32_t, void *, uint32_t, uint32_t, uint32_t, uint32_t, uintptr_t user) {
  ++reinterpret_cast<Calls *>(user)->frames;
}

void Nothing(uint32_t, uint32_t, void *, uint32_t, uint32_t, uint32_t, uint32_t, uintptr_t) {}

GstVideoFormat GstFormatOf(uint32_t code) {
  for (int f = GST_VIDEO_FORMAT_UNKNOWN + 1; f < 128; ++f)
    if (uint32_t(zelvo::VideoFormatCodeOf(GstVideoFormat(f))) == code) return GstVideoFormat(f);
  return GST_VIDEO_FORMAT_UNKNOWN;
}

class VideoProcessing : public zelvo::test::LibraryTest {};

TEST_F(VideoProcessing, IdsAndRefusals) {
  const ChannelHandle h = Open("clip.mp4", ZELVO_VIDEO_PROCESSING);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_ChannelSetDVP(h, nullptr, 0), 0u) << "null callback";
  const uint32_t a = Zelvo_ChannelSetDVP(h, Nothing, 0);
  const uint32_t b = Zelvo_ChannelSetDVP(h, Nothing, 0);
  EXPECT_EQ(a, kFirstId);
  EXPECT_EQ(b, kFirstId + 1);
  EXPECT_EQ(Zelvo_ChannelRemoveDVP(h, 0), 0u);
  EXPECT_EQ(Zelvo_ChannelRemoveDVP(h, a), 1u);
  EXPECT_EQ(Zelvo_ChannelRemoveDVP(h, a), 0u) << "removed twice";
  EXPECT_EQ(Zelvo_ChannelSetDVP(h, Nothing, 0), kFirstId + 2) << "ids are never reused";
  EXPECT_EQ(Zelvo_ChannelRemoveDVP(h, b), 1u);

  // Without the flag, with video that never reached the processor, and for
  // an unknown handle: no processor, no registration.
  const ChannelHandle plain = Open("clip.mp4");
  ASSERT_NE(plain, 0u);
  EXPECT_EQ(Zelvo_ChannelSetDVP(plain, Nothing, 0), 0u);
  const ChannelHandle audio_only = Open("audio.ogg", ZELVO_VIDEO_PROCESSING);
  ASSERT_NE(audio_only, 0u);
  EXPECT_EQ(Zelvo_ChannelSetDVP(audio_only, Nothing, 0), 0u);
  EXPECT_EQ(Zelvo_ChannelRemoveDVP(audio_only, kFirstId), 0u);
  EXPECT_EQ(Zelvo_ChannelSetDVP(1, Nothing, 0), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), uint32_t(ZELVO_ERROR_HANDLE));
}

// A then B registered: every frame goes to B first, then A, with the whole
// frame of the format and size reported (clip.mp4 is 320x240).
TEST_F(VideoProcessing, NewestFirstOnEveryWholeFrame) {
  const ChannelHandle h = Open("clip.mp4", ZELVO_VIDEO_PROCESSING);
  ASSERT_NE(h, 0u);
  Calls calls;
  const uint32_t a = Zelvo_ChannelSetDVP(h, Record, reinterpret_cast<uintptr_t>(&calls));
  const uint32_t b = Zelvo_ChannelSetDVP(h, Record, reinterpret_cast<uintptr_t>(&calls));
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  const bool enough = RunMainContextUntil(
      [&] {
        std::lock_guard hold(calls.lock);
        return calls.ids.size() >= 20;
      },
      5000);
  // `calls` lives on this stack: its callbacks go before anything else.
  Zelvo_ChannelRemoveDVP(h, b);
  Zelvo_ChannelRemoveDVP(h, a);
  ASSERT_TRUE(enough);

  std::lock_guard hold(calls.lock);
  ASSERT_EQ(calls.ids.size() % 2, 0u) << "stopped between the two callbacks of a frame";
  for (size_t i = 0; i < calls.ids.size(); i += 2) {
    EXPECT_EQ(calls.ids[i], b) << "call " << i;
    EXPECT_EQ(calls.ids[i + 1], a) << "call " << i + 1;
  }
  const GstVideoFormat format = GstFormatOf(calls.formats[0]);
  ASSERT_NE(format, GST_VIDEO_FORMAT_UNKNOWN) << "format code " << calls.formats[0];
  GstVideoInfo info;
  ASSERT_TRUE(gst_video_info_set_format(&info, format, 320, 240));
  for (size_t i = 0; i < calls.lengths.size(); ++i) {
    EXPECT_EQ(calls.formats[i], calls.formats[0]);
    EXPECT_EQ(calls.lengths[i], GST_VIDEO_INFO_SIZE(&info)) << "call " << i;
  }
}

// Frames keep their times: by the time the clip's position reaches one
// second, one second of frames (25 at 25 fps) has gone through the
// callbacks. Frames moved a second later would hold the renderer for a
// second and let only the first frame or two through.
TEST_F(VideoProcessing, OneSecondOfPlayingPassesOneSecondOfFrames) {
  const ChannelHandle h = Open("clip.mp4", ZELVO_VIDEO_PROCESSING);
  ASSERT_NE(h, 0u);
  Calls calls;
  const uint32_t id = Zelvo_ChannelSetDVP(h, CountFrame, reinterpret_cast<uintptr_t>(&calls));
  ASSERT_NE(id, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  const bool played = RunMainContextUntil([&] { return Zelvo_ChannelGetPosition(h, 2) >= 1000.0; }, 5000);
  const int frames = calls.frames;
  Zelvo_ChannelRemoveDVP(h, id);  // `calls` lives on this stack
  ASSERT_TRUE(played);
  // The frame due at 1.0 s and the one the renderer holds next may have
  // passed as well.
  EXPECT_GE(frames, 24);
  EXPECT_LE(frames, 28);
}

// What a callback writes is what the screen shows: every frame painted
// white.
void PaintWhite(uint32_t, uint32_t, void *frame, uint32_t length, uint32_t format, uint32_t, uint32_t, uintptr_t) {
  auto *bytes = static_cast<uint8_t *>(frame);
  switch (format) {
    case ZELVO_VIDEO_FORMAT_RGB24:
    case ZELVO_VIDEO_FORMAT_RGB32:
      std::memset(bytes, 0xFF, length);
      break;
    case ZELVO_VIDEO_FORMAT_IYUV:
    case ZELVO_VIDEO_FORMAT_YV12:
    case ZELVO_VIDEO_FORMAT_NV12:
      std::memset(bytes, 128, length);
      std::memset(bytes, 235, length * 2 / 3);  // the luma plane of 4:2:0
      break;
    default:
      ADD_FAILURE() << "unexpected format " << format;
  }
}

TEST_F(VideoProcessing, ChangesReachTheScreen) {
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_VMR7_WINDOWED);
  TestWindow owner(320, 240);
  ASSERT_TRUE(owner.mapped());
  const ChannelHandle h = Open("quadrants.mp4", ZELVO_VIDEO_PROCESSING, owner.id());
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  auto red = [&] { return zelvo::test::ColourName(ReadPixel(owner.id(), 80, 60)) == 'R'; };
  ASSERT_TRUE(RunMainContextUntil(red, 4000)) << "the top left quadrant is red before";
  ASSERT_NE(Zelvo_ChannelSetDVP(h, PaintWhite, 0), 0u);
  EXPECT_TRUE(RunMainContextUntil([&] { return zelvo::test::ColourName(ReadPixel(owner.id(), 80, 60)) == 'W'; }, 4000))
      << "the painted frame is white on screen";
}

// Callbacks are added and removed while frames flow; a callback removed is
// never called again (its record is freed at once, so a late call would
// also be a use after free under AddressSanitizer).
TEST_F(VideoProcessing, RemovedWhileFramesFlowIsNeverCalledAgain) {
  const ChannelHandle h = Open("clip.mp4", ZELVO_VIDEO_PROCESSING | ZELVO_LOOP);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  struct Watched {
    std::atomic<bool> removed{false};
    std::atomic<int> late{0};
    std::atomic<int> calls{0};
  };
  auto check = [](uint32_t, uint32_t, void *, uint32_t, uint32_t, uint32_t, uint32_t, uintptr_t user) {
    auto *watched = reinterpret_cast<Watched *>(user);
    ++watched->calls;
    if (watched->removed) ++watched->late;
  };
  int total_calls = 0;
  for (int round = 0; round < 60; ++round) {
    auto *watched = new Watched;
    const uint32_t id = Zelvo_ChannelSetDVP(h, check, reinterpret_cast<uintptr_t>(watched));
    ASSERT_NE(id, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 3 * 20));
    ASSERT_EQ(Zelvo_ChannelRemoveDVP(h, id), 1u);
    watched->removed = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(watched->late.load(), 0) << "round " << round;
    total_calls += watched->calls;
    delete watched;
  }
  EXPECT_GT(total_calls, 0) << "frames flowed while callbacks came and went";
}

}  // namespace
