// A video stored landscape with a 90-degree orientation tag (a phone's
// portrait recording): every drawing kind shows it upright, the channel
// reports and captures it upright, and the callback renderer hands it over
// upright.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// A window point and the colour letter that ColourName must report there.
struct Probe {
  int x, y;
  char colour;
};

// Runs each test once per renderer kind; RendererKind returns the test parameter, so the fixture's
// Open builds the channel with that kind.
class RotatedVideo : public zelvo::test::LibraryTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  uint32_t RendererKind() const override { return GetParam(); }
  void SetUp() override {
    LibraryTest::SetUp();
    // Kinds 1 and 3 run on every display; the other kinds are skipped when GlOutputAvailable
    // reports no OpenGL.
    if (GetParam() != 1 && GetParam() != 3 && !zelvo::GlOutputAvailable()) GTEST_SKIP() << "no OpenGL on this display";
  }
  ::testing::AssertionResult Shows(uintptr_t window, const std::vector<Probe> &probes) {
    std::string wrong;
    // Polls for up to 5000 ms until every probe matches; the message kept for a failure lists the
    // mismatches of the last pass only.
    const bool shown = zelvo::test::RunMainContextUntil(
        [&] {
          // The check runs many times, so the mismatches of an earlier pass are dropped before
          // each new one.
          wrong.clear();
          for (const Probe &p : probes) {
            const char seen = ColourName(zelvo::test::ReadPixel(window, p.x, p.y));
            if (seen != p.colour)
              wrong += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") wants " + p.colour + " has " + seen;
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
  // The stored 320x240 frame is reported with width and height swapped, 240x320, as it is shown.
  EXPECT_EQ(info.video_width, kShownWidth);
  EXPECT_EQ(info.video_height, kShownHeight);

  // The current image is the upright frame.
  void *bitmap = Zelvo_ChannelGetBitmap(h);
  ASSERT_NE(bitmap, nullptr);
  ZelvoBitmapInfoHeader header;
  std::memcpy(&header, bitmap, sizeof header);
  EXPECT_EQ(header.biWidth, kShownWidth);
  // A negative height marks rows stored top row first.
  EXPECT_EQ(header.biHeight, -kShownHeight);
  // Pixels are read only when the size is right, so a wrong size cannot index past the 240 x 320 x
  // 4 bytes.
  if (header.biWidth == kShownWidth && header.biHeight == -kShownHeight) {
    const auto *pixels = static_cast<const uint8_t *>(bitmap) + sizeof header;
    auto at = [&](int x, int y) {
      const uint8_t *bgra = pixels + (size_t(y) * kShownWidth + size_t(x)) * 4;
      // The bitmap holds BGRA, so the bytes are reordered into RGB for ColourName.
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
  // Kept in shape, the 240x320 picture fits the 300-pixel height as 240 * 300 / 320 = 225 wide,
  // centred in 400: (400 - 225) / 2 = 87.5, taken as 87, and 87 + 225 = 312. Each probe sits 8
  // pixels inside a corner.
  const int left = stretched ? 0 : 87, right = stretched ? 400 : 312;
  std::vector<Probe> probes{{left + 8, 8, 'B'}, {right - 8, 8, 'R'}, {left + 8, 292, 'W'}, {right - 8, 292, 'G'}};
  if (!stretched) {
    // x = 40 and x = 360 lie outside 87..312, in the bars, which must stay black.
    probes.push_back({40, 150, 'K'});
    probes.push_back({360, 150, 'K'});
  }
  EXPECT_TRUE(Shows(window.id(), probes));
}

// The callback renderer hands the caller upright frames of the upright size.
struct Received {
  std::mutex lock;  // the frame arrives on a streaming thread
  int32_t width = 0, height = 0;
  std::vector<uint8_t> frame;
};

// Format callback: refuses anything but RGB32 by returning 0, and records the size offered for the
// test to compare.
int32_t AcceptRgb32(const ZelvoBitmapInfoHeader *, VideoFormatCode format, int32_t width, int32_t height,
                    uintptr_t user) {
  if (format != ZELVO_VIDEO_FORMAT_RGB32) return 0;
  // `user` is the address of the test's Received, passed at channel creation.
  auto *received = reinterpret_cast<Received *>(user);
  std::lock_guard lock(received->lock);
  received->width = width;
  received->height = height;
  return 1;
}
void KeepFrame(const void *data, int32_t length, uintptr_t user) {
  auto *received = reinterpret_cast<Received *>(user);
  std::lock_guard lock(received->lock);
  const auto *bytes = static_cast<const uint8_t *>(data);
  // Only the first frame is kept; later frames leave it untouched, so the test checks one stable
  // copy.
  if (received->frame.empty()) received->frame.assign(bytes, bytes + length);
}
void IgnoreClose(uintptr_t) {}
// The callbacks in the record's order: close, frame, then format.
const OwnRendererCallbacks kKeepFirstFrame = {IgnoreClose, KeepFrame, AcceptRgb32};

TEST(RotatedVideoCallback, CallerGetsUprightFrames) {
  // A plain test without the library fixture, so it starts the library here and frees it at the
  // end.
  ASSERT_EQ(Zelvo_Init(0), 1u);
  Received received;
  const std::string path = zelvo::test::MediaPath("rotated.mp4");
  const ChannelHandle h =
      Zelvo_StreamCreateOwnRenderer(path.c_str(), &kKeepFirstFrame, reinterpret_cast<uintptr_t>(&received), 0);
  ASSERT_NE(h, 0u);
  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.video_width, kShownWidth);
  EXPECT_EQ(info.video_height, kShownHeight);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_TRUE(zelvo::test::RunMainContextUntil(
      [&] {
        std::lock_guard lock(received.lock);
        return !received.frame.empty();
      },
      5000));
  {
    std::lock_guard lock(received.lock);
    EXPECT_EQ(received.width, kShownWidth);
    EXPECT_EQ(received.height, kShownHeight);
    // 240 * 320 * 4 = 307200 bytes; any other length is reported as a failure rather than indexed.
    if (received.frame.size() == size_t(kShownWidth) * kShownHeight * 4) {
      auto at = [&](int x, int y) {
        const uint8_t *bgrx = received.frame.data() + (size_t(y) * kShownWidth + size_t(x)) * 4;
        return ColourName({bgrx[2], bgrx[1], bgrx[0]});
      };
      EXPECT_EQ(at(10, 10), 'B');
      EXPECT_EQ(at(kShownWidth - 10, 10), 'R');
      EXPECT_EQ(at(10, kShownHeight - 10), 'W');
      EXPECT_EQ(at(kShownWidth - 10, kShownHeight - 10), 'G');
    } else {
      ADD_FAILURE() << "frame of " << received.frame.size() << " bytes";
    }
  }
  EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  Zelvo_Free();
}

// Kinds 1 to 5, each test named after its kind, for example Kind3.
INSTANTIATE_TEST_SUITE_P(Kinds, RotatedVideo, ::testing::Values(1u, 2u, 3u, 4u, 5u),
                         [](const auto &info) { return "Kind" + std::to_string(info.param); });

}  // namespace
