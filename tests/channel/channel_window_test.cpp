// A file channel opened with an owner window shows its picture there, for
// every renderer kind that draws: window-mode kinds fill the client area,
// the others letter-box the picture inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// A paused picture given a smaller place is drawn there at its new size at
// once: the bottom-right quadrant shows white inside the new 200x150 area,
// not the red corner of a frame still at the old size.
TEST_P(ChannelWindow, PausedPictureRedrawsAtItsNewSize) {
  TestWindow owner(400, 300);
  ASSERT_TRUE(owner.mapped());
  const ChannelHandle h = Open("quadrants.mp4", 0, owner.id());
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(
      zelvo::test::RunMainContextUntil([&] { return ColourName(ReadPixel(owner.id(), 390, 290)) == 'W'; }, 4000));
  ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
  // (0, 0, 200, 150) reads the same as width and height or as right and
  // bottom; a 4:3 area, so no kind adds bars.
  ASSERT_EQ(Zelvo_ChannelResizeWindow(h, ZELVO_MAIN_WINDOW, 0, 0, 200, 150), 0);
  EXPECT_TRUE(zelvo::test::RunMainContextUntil(
      [&] {
        return ColourName(ReadPixel(owner.id(), 190, 140)) == 'W' && ColourName(ReadPixel(owner.id(), 10, 10)) == 'R' &&
               ColourName(ReadPixel(owner.id(), 300, 200)) == 'K';
      },
      1000));
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PAUSED);
}

void RecordSync(ChannelHandle, uint32_t type, uint32_t, uintptr_t user) {
  reinterpret_cast<std::vector<uint32_t> *>(user)->push_back(type);
}

// A paused picture that another window covered and uncovered is drawn
// again by the library, which tells its host with ZELVO_SYNC_REPAINT.
TEST_P(ChannelWindow, ExposedPausedPictureIsRepaintedAndTold) {
  TestWindow owner(400, 300);
  ASSERT_TRUE(owner.mapped());
  const ChannelHandle h = Open("quadrants.mp4", 0, owner.id());
  ASSERT_NE(h, 0u);
  std::vector<uint32_t> syncs;
  Zelvo_ChannelCallBackSync(h, RecordSync, reinterpret_cast<uintptr_t>(&syncs));
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(
      zelvo::test::RunMainContextUntil([&] { return ColourName(ReadPixel(owner.id(), 390, 290)) == 'W'; }, 4000));
  ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
  zelvo::test::RunMainContextFor(200);
  syncs.clear();
  { TestWindow cover(400, 300); }
  EXPECT_TRUE(zelvo::test::RunMainContextUntil(
      [&] {
        return std::find(syncs.begin(), syncs.end(), ZELVO_SYNC_REPAINT) != syncs.end() &&
               ColourName(ReadPixel(owner.id(), 390, 290)) == 'W';
      },
      2000));
  Zelvo_ChannelCallBackSync(h, nullptr, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChannelWindow,
                         ::testing::Values(ZELVO_RENDERER_VMR7_WINDOWED, ZELVO_RENDERER_VMR9_WINDOWED,
                                           ZELVO_RENDERER_VMR7_WINDOWLESS, ZELVO_RENDERER_VMR9_WINDOWLESS,
                                           ZELVO_RENDERER_EVR));

}  // namespace
