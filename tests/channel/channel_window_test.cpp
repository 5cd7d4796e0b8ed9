// A file channel opened with an owner window shows its picture there, for
// every renderer kind that draws: window-mode kinds fill the client area,
// the others letter-box the picture inside it.
#include <gtest/gtest.h>

#include <string>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"

namespace {

using zelvo::test::ColourName;
using zelvo::test::ReadPixel;
using zelvo::test::TestWindow;

class ChannelWindow : public zelvo::test::LibraryTest, public ::testing::WithParamInterface<uint32_t> {
  uint32_t RendererKind() const override { return GetParam(); }
};

// A 480x240 owner: the 4:3 picture fills it in window mode and is
// pillar-boxed (320x240 at x 80) when the aspect is kept.
TEST_P(ChannelWindow, PictureLandsWhereTheKindPutsIt) {
  TestWindow owner(480, 240);
  ASSERT_TRUE(owner.mapped());
  const ChannelHandle h = Open("quadrants.mp4", 0, owner.id());
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_GetConfig(ZELVO_CONFIG_VIDEO_RENDERER), GetParam()) << "the kind fell back";
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  zelvo::test::RunMainContextFor(700);

  const bool keeps_aspect = GetParam() >= ZELVO_RENDERER_VMR7_WINDOWLESS;
  const int left = keeps_aspect ? 80 : 0, width = keeps_aspect ? 320 : 480;
  struct Probe {
    int x, y;
    char colour;
  } probes[] = {
      {left + width / 4, 60, 'R'},
      {left + 3 * width / 4, 60, 'G'},
      {left + width / 4, 180, 'B'},
      {left + 3 * width / 4, 180, 'W'},
  };
  for (const Probe &p : probes)
    EXPECT_EQ(ColourName(ReadPixel(owner.id(), p.x, p.y)), p.colour) << "at " << p.x << "," << p.y;
  if (keeps_aspect) {
    EXPECT_EQ(ColourName(ReadPixel(owner.id(), 20, 120)), 'K') << "left bar";
    EXPECT_EQ(ColourName(ReadPixel(owner.id(), 460, 120)), 'K') << "right bar";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChannelWindow,
                         ::testing::Values(ZELVO_RENDERER_VMR7_WINDOWED, ZELVO_RENDERER_VMR9_WINDOWED,
                                           ZELVO_RENDERER_VMR7_WINDOWLESS, ZELVO_RENDERER_VMR9_WINDOWLESS,
                                           ZELVO_RENDERER_EVR));

}  // namespace
