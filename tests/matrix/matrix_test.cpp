// Files made by other encoders and muxers than the main test clips, one row
// per container or codec: each opens, reports its length, picture size,
// frame rate and audio format, plays, seeks and shows its picture. Every
// clip is the two-second quadrant picture (red, green / blue, white), so the
// picture check also sees a wrong aspect ratio or orientation.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"

namespace {

using zelvo::test::ColourName;
using zelvo::test::ReadPixel;
using zelvo::test::RunMainContextUntil;
using zelvo::test::TestWindow;

struct Clip {
  const char *file;
  // Reported picture size: the pixels of the picture turned upright. Wide
  // pixels do not change it; they change the shown aspect ratio.
  int width, height;
  double frame_rate;
  uint32_t channels, sample_rate;
  const char *corners = "RGBW";  // colours of the shown picture: top left, top right,
                                 // bottom left, bottom right
  double shown_aspect = 0;       // width / height as shown; 0: that of the size
  double length = 2.0;
};

const Clip kClips[] = {
    {"m_h264_8bit.mp4", 176, 144, 25, 2, 48000},
    {"m_h264_10bit.mkv", 176, 144, 25, 2, 48000},
    {"m_hevc.mp4", 176, 144, 25, 2, 48000},
    {"m_av1.webm", 176, 144, 25, 2, 48000},
    {"m_vp8.webm", 176, 144, 25, 2, 44100},
    {"m_vp9.webm", 176, 144, 25, 1, 48000},
    {"m_theora.ogv", 176, 144, 25, 2, 48000},
    {"m_mpeg2.mpg", 176, 144, 25, 2, 48000},
    {"m_mpegts.ts", 176, 144, 25, 2, 48000},
    {"m_mjpeg.avi", 176, 144, 25, 1, 22050},
    {"m_prores.mov", 176, 144, 25, 2, 48000},
    {"m_wmv.wmv", 176, 144, 25, 2, 44100},
    {"m_flac.mkv", 176, 144, 25, 2, 44100},
    {"m_ac3_51.mkv", 176, 144, 25, 6, 48000},
    {"m_fragmented.mp4", 176, 144, 25, 2, 48000},
    {"m_ntsc_2997.mp4", 176, 144, 30000.0 / 1001, 2, 48000},
    {"m_odd_vp9.webm", 175, 99, 25, 2, 48000},
    {"m_odd_h264.mp4", 250, 138, 25, 2, 48000},
    // 176x144 stored with 16:11 pixels: shown 16:9.
    {"m_anamorphic.mp4", 176, 144, 25, 2, 48000, "RGBW", 16.0 / 9},
    // Stored landscape, tagged to turn 90 degrees clockwise.
    {"m_rotated.mp4", 144, 176, 25, 2, 48000, "BRWG"},
};

void PrintTo(const Clip &clip, std::ostream *out) { *out << clip.file; }

class Matrix : public zelvo::test::LibraryTest, public ::testing::WithParamInterface<Clip> {
 protected:
  // Letter-boxed software kind: the picture keeps its shown aspect ratio
  // inside the owner window.
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWLESS; }
};

constexpr int kWindowWidth = 320, kWindowHeight = 240;

TEST_P(Matrix, OpensReportsPlaysSeeksAndShows) {
  const Clip &clip = GetParam();
  TestWindow owner(kWindowWidth, kWindowHeight);
  ASSERT_TRUE(owner.mapped());
  const ChannelHandle h = Open(clip.file, 0, owner.id());
  ASSERT_NE(h, 0u) << "does not open";

  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), clip.length, 0.15);
  ZelvoChannelInfo info;
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.video_width, clip.width);
  EXPECT_EQ(info.video_height, clip.height);
  EXPECT_NEAR(info.frame_rate, clip.frame_rate, 0.01);
  EXPECT_EQ(info.audio_channels, clip.channels);
  EXPECT_EQ(info.audio_sample_rate, clip.sample_rate);
  EXPECT_GT(info.audio_bits_per_sample, 0u);

  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_TRUE(RunMainContextUntil([&] { return Zelvo_ChannelGetPosition(h, ZELVO_POS_SECONDS) >= 0.4; }, 8000))
      << "does not play: position " << Zelvo_ChannelGetPosition(h, ZELVO_POS_SECONDS);
  ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 1.0, ZELVO_POS_SECONDS), 1u) << "does not seek";
  zelvo::test::RunMainContextFor(400);
  const double position = Zelvo_ChannelGetPosition(h, ZELVO_POS_SECONDS);
  EXPECT_GE(position, 0.95);
  EXPECT_LE(position, 1.1);

  // Where the letter-boxed picture lies in the owner window.
  const double aspect = clip.shown_aspect ? clip.shown_aspect : double(clip.width) / clip.height;
  const int shown_width = std::min(kWindowWidth, int(kWindowHeight * aspect));
  const int shown_height = std::min(kWindowHeight, int(kWindowWidth / aspect));
  const int left = (kWindowWidth - shown_width) / 2, top = (kWindowHeight - shown_height) / 2;
  const int xs[] = {left + shown_width / 4, left + 3 * shown_width / 4};
  const int ys[] = {top + shown_height / 4, top + 3 * shown_height / 4};
  // The paused picture at the new position reaches the window shortly
  // after the seek; on a loaded machine that takes a moment.
  RunMainContextUntil([&] { return ColourName(ReadPixel(owner.id(), xs[0], ys[0])) != 'K'; }, 3000);
  for (int corner = 0; corner < 4; ++corner) {
    const int x = xs[corner % 2], y = ys[corner / 2];
    EXPECT_EQ(ColourName(ReadPixel(owner.id(), x, y)), clip.corners[corner]) << "at " << x << "," << y;
  }
  // Outside the picture the bars are black.
  if (top > 4) {
    EXPECT_EQ(ColourName(ReadPixel(owner.id(), kWindowWidth / 2, top / 2)), 'K') << "top bar";
  }
  if (left > 4) {
    EXPECT_EQ(ColourName(ReadPixel(owner.id(), left / 2, kWindowHeight / 2)), 'K') << "left bar";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Matrix, ::testing::ValuesIn(kClips), [](const auto &info) {
  std::string name = info.param.file;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !isalnum(static_cast<unsigned char>(c)); }, '_');
  return name;
});

}  // namespace
