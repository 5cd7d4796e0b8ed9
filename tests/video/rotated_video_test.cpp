// A video stored landscape with a 90-degree orientation tag (a phone's
// portrait recording): every drawing kind shows it upright, and the channel
// reports and captures it upright.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"
#include "video/video_output.h"

namespace {

using zelvo::test::ColourName;
using zelvo::test::TestWindow;

// rotated.mp4 holds the 320x240 quadrants (red, green / blue, white)
// turned a quarter clockwise for showing: 240x320 with blue, red on top
// and white, green below.
constexpr int kShownWidth = 240, kShownHeight = 320;

struct Probe {
  int x, y;
  char colour;
};

class RotatedVideo : public zelvo::test::LibraryTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  uint32_t RendererKind() const override { return GetParam(); }
  void SetUp() override {
    LibraryTest::SetUp();
    if (GetParam() != 1 && GetParam() != 3 && !zelvo::GlOutputAvailable())
      GTEST_SKIP() << "no OpenGL on this display";
  }
  ::testing::AssertionResult Shows(uintptr_t window, const std::vector<Probe> &probes) {
    std::string wrong;
    const bool shown = zelvo::test::RunMainContextUntil(
        [&] {
          wrong.clear();
          for (const Probe &p : probes) {
            const char seen = ColourName(zelvo::test::ReadPixel(window, p.x, p.y));
            if (seen != p.colour)
              wrong += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") wants " + p.colour +
                       " has " + seen;
          }
          return wrong.empty();
        },
        5000);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong;
  }
};

TEST_P(RotatedVideo, ShownReportedAndCapturedUpright) {
  const uint32_t kind = GetParam();
  TestWindow window(400, 300);
  ASSERT_TRUE(window.mapped());
  const ChannelHandle h = Open("rotated.mp4", ZELVO_LOOP, window.id());
  ASSERT_NE(h, 0u);

  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.video_width, kShownWidth);
  EXPECT_EQ(info.video_height, kShownHeight);

  // The current image is the upright frame.
  void *bitmap = Zelvo_ChannelGetBitmap(h);
  ASSERT_NE(bitmap, nullptr);
  ZelvoBitmapInfoHeader header;
  std::memcpy(&header, bitmap, sizeof header);
  EXPECT_EQ(header.biWidth, kShownWidth);
  EXPECT_EQ(header.biHeight, -kShownHeight);
  if (header.biWidth == kShownWidth && header.biHeight == -kShownHeight) {
    const auto *pixels = static_cast<const uint8_t *>(bitmap) + sizeof header;
    auto at = [&](int x, int y) {
      const uint8_t *bgra = pixels + (size_t(y) * kShownWidth + size_t(x)) * 4;
      return ColourName({bgra[2], bgra[1], bgra[0]});
    };
    EXPECT_EQ(at(10, 10), 'B');
    EXPECT_EQ(at(kShownWidth - 10, 10), 'R');
    EXPECT_EQ(at(10, kShownHeight - 10), 'W');
    EXPECT_EQ(at(kShownWidth - 10, kShownHeight - 10), 'G');
  }
  std::free(bitmap);

  // On screen: the window-mode kinds stretch the picture over the window;
  // the others keep its portrait shape, 225x300 between bars.
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  const bool stretched = kind == ZELVO_RENDERER_VMR7_WINDOWED || kind == ZELVO_RENDERER_VMR9_WINDOWED;
  const int left = stretched ? 0 : 87, right = stretched ? 400 : 312;
  std::vector<Probe> probes{{left + 8, 8, 'B'}, {right - 8, 8, 'R'}, {left + 8, 292, 'W'}, {right - 8, 292, 'G'}};
  if (!stretched) {
    probes.push_back({40, 150, 'K'});
    probes.push_back({360, 150, 'K'});
  }
  EXPECT_TRUE(Shows(window.id(), probes));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RotatedVideo, ::testing::Values(1u, 2u, 3u, 4u, 5u),
                         [](const auto &info) { return "Kind" + std::to_string(info.param); });

}  // namespace
