// The picture controls of a channel through the public interface: frame
// capture against an independently decoded frame, stream opacity and
// placement, the overlay bitmap with its colour key, and the colour
// controls, each read back from the screen.
#include <gst/app/gstappsink.h>
#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"
#include "video/video_output.h"

namespace {

using zelvo::test::ColourName;
using zelvo::test::TestWindow;

// The first frame of `media` as BGRA, decoded by a pipeline of its own.
std::vector<uint8_t> DecodeFirstFrame(const std::string &media, int *width, int *height) {
  gchar *description = g_strdup_printf(
      "filesrc location=\"%s\" ! decodebin ! videoconvert ! video/x-raw,format=BGRA ! "
      "appsink name=out",
      zelvo::test::MediaPath(media).c_str());
  GstElement *pipeline = gst_parse_launch(description, nullptr);
  g_free(description);
  GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  GstSample *sample = gst_app_sink_pull_preroll(GST_APP_SINK(out));
  std::vector<uint8_t> pixels;
  if (sample) {
    const GstStructure *s = gst_caps_get_structure(gst_sample_get_caps(sample), 0);
    gst_structure_get_int(s, "width", width);
    gst_structure_get_int(s, "height", height);
    GstMapInfo map;
    gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ);
    pixels.assign(map.data, map.data + map.size);
    gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
    gst_sample_unref(sample);
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(out);
  gst_object_unref(pipeline);
  return pixels;
}

bool WaitForColour(uintptr_t window, int x, int y, char colour) {
  return zelvo::test::RunMainContextUntil([&] { return ColourName(zelvo::test::ReadPixel(window, x, y)) == colour; },
                                          4000);
}

class PictureControls : public zelvo::test::LibraryTest {
 protected:
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWED; }
  // The quadrant clip (320 x 240) in a window of its own size by default.
  ChannelHandle OpenQuadrants(int width = 320, int height = 240) {
    window_ = std::make_unique<TestWindow>(width, height);
    return Open("quadrants.mp4", ZELVO_LOOP, window_->id());
  }
  std::unique_ptr<TestWindow> window_;
};

// The bitmap of a stopped channel is its first frame: a 40-byte header
// (32 bits, top row first) and width x height x 4 bytes of BGRA matching
// a frame decoded apart within a colour-conversion tolerance.
TEST_F(PictureControls, BitmapIsTheFrameOnScreen) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  int width = 0, height = 0;
  const std::vector<uint8_t> expected = DecodeFirstFrame("quadrants.mp4", &width, &height);
  ASSERT_EQ(expected.size(), size_t(width) * height * 4);

  void *bitmap = Zelvo_ChannelGetBitmap(h);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  ZelvoBitmapInfoHeader header;
  std::memcpy(&header, bitmap, sizeof header);
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, width);
  EXPECT_EQ(header.biHeight, -height);
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biSizeImage, expected.size());
  const auto *pixels = static_cast<const uint8_t *>(bitmap) + sizeof header;
  // Both are converted from the same decoded frame; the colour channels
  // may differ by a few steps of rounding.
  constexpr int kTolerance = 6;
  int worst = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    if (i % 4 != 3) worst = std::max(worst, std::abs(int(pixels[i]) - int(expected[i])));
  EXPECT_LE(worst, kTolerance);
  std::free(bitmap);
}

// Opacity 50 % reads back as 50 and darkens the picture towards black;
// a stream the mixer does not have and a value out of range are refused.
TEST_F(PictureControls, OpacityOfTheStream) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(WaitForColour(window_->id(), 300, 220, 'W'));
  EXPECT_EQ(Zelvo_SetVideoAlpha(h, 0, 0, 50.0f), 1);
  EXPECT_EQ(Zelvo_GetVideoAlpha(h, 0, 0), 50.0f);
  EXPECT_TRUE(zelvo::test::RunMainContextUntil(
      [&] {
        const zelvo::test::Rgb white = zelvo::test::ReadPixel(window_->id(), 300, 220);
        return white.r > 100 && white.r < 160 && white.g > 100 && white.g < 160;
      },
      4000));
  EXPECT_EQ(Zelvo_SetVideoAlpha(h, 0, 1, 50.0f), 0);
  EXPECT_EQ(Zelvo_GetVideoAlpha(h, 0, 1), 100.0f);
  EXPECT_EQ(Zelvo_SetVideoAlpha(h, 0, 0, 150.0f), 0);
  EXPECT_EQ(Zelvo_GetVideoAlpha(h, 0, 0), 50.0f);
  EXPECT_EQ(Zelvo_SetVideoAlpha(h, 77, 0, 50.0f), 0);
  EXPECT_EQ(Zelvo_GetVideoAlpha(h, 77, 0), 0.0f);
}

// The stream placed in the top-left quarter of the picture, black around.
TEST_F(PictureControls, OutputRectanglePlacesTheStream) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_EQ(Zelvo_MIXChannelResize(h, 0, 0, 0, 160, 120), 1);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  EXPECT_TRUE(WaitForColour(window_->id(), 140, 100, 'W'));
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(window_->id(), 20, 15)), 'R');
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(window_->id(), 280, 200)), 'K');
  EXPECT_EQ(Zelvo_MIXChannelResize(h, 0, 100, 0, 100, 120), 0);  // empty
  EXPECT_EQ(Zelvo_MIXChannelResize(h, 1, 0, 0, 160, 120), 0);    // no such stream
}

// A 40 x 40 bitmap, left half the colour key, right half blue, over the
// top-left quarter: red shows through the key, blue where the bitmap is
// opaque; show 0 removes it.
TEST_F(PictureControls, OverlayWithColourKey) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  constexpr int kSide = 40;
  std::vector<uint8_t> block(sizeof(ZelvoBitmapInfoHeader) + kSide * kSide * 4);
  ZelvoBitmapInfoHeader header{40, kSide, kSide, 1, 32, 0, kSide * kSide * 4, 0, 0, 0, 0};
  std::memcpy(block.data(), &header, sizeof header);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t *p = block.data() + sizeof header + (y * kSide + x) * 4;
      const bool key = x < kSide / 2;
      p[0] = 255;            // blue
      p[1] = 0;              // green
      p[2] = key ? 255 : 0;  // red: magenta is the key
    }
  OverlayBitmap overlay{1, {0, 0, kSide, kSide}, {0.0f, 0.0f, 0.5f, 0.5f}, 1.0f, 0x00FF00FF, 0, block.data()};
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 1);
  EXPECT_TRUE(WaitForColour(window_->id(), 120, 60, 'B'));
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(window_->id(), 40, 60)), 'R');
  overlay.show = 0;
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 1);
  EXPECT_TRUE(WaitForColour(window_->id(), 120, 60, 'R'));
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 1);  // none shown: harmless

  // Unreadable records and blocks are refused.
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, nullptr), 0);
  overlay.show = 1;
  overlay.bitmap = nullptr;
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 0);
  header.biBitCount = 7;
  std::memcpy(block.data(), &header, sizeof header);
  overlay.bitmap = block.data();
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 0);
}

// The first element made by `factory` inside the channel's renderer bin
// `name`, with a new reference; null when there is none.
GstElement *ElementInRenderer(ChannelHandle handle, const char *name, const char *factory) {
  auto c = zelvo::FindChannel(handle);
  if (!c || !c->graph) return nullptr;
  zelvo::platform::ElementRef bin = c->graph->FindFilterByName(name);
  if (!bin || !GST_IS_BIN(bin.get())) return nullptr;
  GstIterator *it = gst_bin_iterate_recurse(GST_BIN(bin.get()));
  GstElement *found = nullptr;
  GValue item = G_VALUE_INIT;
  while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    auto *element = GST_ELEMENT(g_value_get_object(&item));
    GstElementFactory *made_by = gst_element_get_factory(element);
    if (made_by && std::strcmp(GST_OBJECT_NAME(made_by), factory) == 0) found = GST_ELEMENT(gst_object_ref(element));
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return found;
}

// Counts the frames crossing a pad and remembers the memory of the last one.
struct FrameWatch {
  std::atomic<int> frames{0};
  std::atomic<GstMemory *> memory{nullptr};

  gulong Watch(GstPad *pad) {
    return gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *info, gpointer data) {
          auto *self = static_cast<FrameWatch *>(data);
          self->memory = gst_buffer_peek_memory(GST_PAD_PROBE_INFO_BUFFER(info), 0);
          ++self->frames;
          return GST_PAD_PROBE_OK;
        },
        this, nullptr);
  }
};

// Watches the frames entering the window-mode renderer and entering its
// scaling step: the same memory while nothing works in front of the step.
struct ScalerInputWatch {
  ScalerInputWatch(ChannelHandle h, GstElement *scaler) {
    auto c = zelvo::FindChannel(h);
    zelvo::platform::ElementRef bin = c->graph->FindFilterByName("VMR7 Window Mode");
    input = gst_element_get_static_pad(bin.get(), "sink");
    scaling = gst_element_get_static_pad(scaler, "sink");
    in_probe = in.Watch(input);
    scaler_probe = at_scaler.Watch(scaling);
  }
  ~ScalerInputWatch() {
    gst_pad_remove_probe(input, in_probe);
    gst_pad_remove_probe(scaling, scaler_probe);
    gst_object_unref(input);
    gst_object_unref(scaling);
  }
  ScalerInputWatch(const ScalerInputWatch &) = delete;
  ScalerInputWatch &operator=(const ScalerInputWatch &) = delete;

  GstPad *input, *scaling;
  FrameWatch in, at_scaler;
  gulong in_probe, scaler_probe;
};

// With every control neutral, the frame the scaling step gets is the very
// memory the decoder delivered to the renderer: no conversion, no copy.
TEST_F(PictureControls, NeutralControlsPassTheDecodedFrame) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  GstElement *scaler = ElementInRenderer(h, "VMR7 Window Mode", "zelvoscaler");
  ASSERT_NE(scaler, nullptr);
  ScalerInputWatch watch(h, scaler);
  gst_object_unref(scaler);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // Compared while the stream is held: paused, the last frame stays put.
  EXPECT_TRUE(zelvo::test::RunMainContextUntil([&] { return watch.at_scaler.frames >= 10; }, 4000));
  ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
  EXPECT_NE(watch.in.memory.load(), nullptr);
  EXPECT_EQ(watch.in.memory.load(), watch.at_scaler.memory.load());
  // The stream's colours are described alike on both sides: a converter
  // behind the stage does not have to guess the matrix or siting.
  GstCaps *in_caps = gst_pad_get_current_caps(watch.input);
  GstCaps *scaled_caps = gst_pad_get_current_caps(watch.scaling);
  ASSERT_TRUE(in_caps && scaled_caps);
  for (const char *field : {"colorimetry", "chroma-site"}) {
    const char *decoded = gst_structure_get_string(gst_caps_get_structure(in_caps, 0), field);
    const char *at_scaling = gst_structure_get_string(gst_caps_get_structure(scaled_caps, 0), field);
    ASSERT_NE(decoded, nullptr) << field;
    EXPECT_STREQ(decoded, at_scaling) << field;
  }
  gst_caps_unref(in_caps);
  gst_caps_unref(scaled_caps);
}

// Opacity and an overlay taken up and dropped again while playing: the
// picture, read back every 10 ms for a second, never goes black and frames
// keep reaching the sink in every tenth of a second.
TEST_F(PictureControls, ControlsLeaveNeutralAndReturnWithoutHitch) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  GstElement *sink = ElementInRenderer(h, "VMR7 Window Mode", "ximagesink");
  ASSERT_NE(sink, nullptr);
  GstPad *pad = gst_element_get_static_pad(sink, "sink");
  FrameWatch shown;
  const gulong probe = shown.Watch(pad);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(WaitForColour(window_->id(), 300, 220, 'W'));

  std::vector<uint8_t> block(sizeof(ZelvoBitmapInfoHeader) + 16 * 16 * 4, 0xFF);
  const ZelvoBitmapInfoHeader header{40, 16, 16, 1, 32, 0, 16 * 16 * 4, 0, 0, 0, 0};
  std::memcpy(block.data(), &header, sizeof header);
  OverlayBitmap overlay{1, {0, 0, 16, 16}, {0.0f, 0.0f, 0.1f, 0.1f}, 1.0f, 0, 0, block.data()};
  int black = 0, stalls = 0;
  for (int tenth = 0; tenth < 10; ++tenth) {
    if (tenth == 2) {
      EXPECT_EQ(Zelvo_SetVideoAlpha(h, 0, 0, 60.0f), 1);
    }
    if (tenth == 4) {
      EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 1);
    }
    if (tenth == 6) {
      EXPECT_EQ(Zelvo_SetVideoAlpha(h, 0, 0, 100.0f), 1);
    }
    if (tenth == 8) {
      overlay.show = 0;
      EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 1);
    }
    const int before = shown.frames;
    for (int i = 0; i < 10; ++i) {
      zelvo::test::RunMainContextFor(10);
      if (ColourName(zelvo::test::ReadPixel(window_->id(), 300, 220)) == 'K') ++black;
    }
    if (shown.frames == before) ++stalls;
  }
  EXPECT_EQ(black, 0);
  EXPECT_EQ(stalls, 0);
  EXPECT_TRUE(WaitForColour(window_->id(), 300, 220, 'W'));
  gst_pad_remove_probe(pad, probe);
  gst_object_unref(pad);
  gst_object_unref(sink);
}

// The 40 x 40 overlay of OverlayWithColourKey: left half the colour key
// (magenta), right half blue.
std::vector<uint8_t> KeyedOverlayBlock() {
  constexpr int kSide = 40;
  std::vector<uint8_t> block(sizeof(ZelvoBitmapInfoHeader) + kSide * kSide * 4);
  const ZelvoBitmapInfoHeader header{40, kSide, kSide, 1, 32, 0, kSide * kSide * 4, 0, 0, 0, 0};
  std::memcpy(block.data(), &header, sizeof header);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t *p = block.data() + sizeof header + (y * kSide + x) * 4;
      p[0] = 255;
      p[1] = 0;
      p[2] = x < kSide / 2 ? 255 : 0;
    }
  return block;
}

// White dimmed to about half by 50 % opacity.
bool HalfWhite(const uint8_t *bgr) {
  return bgr[0] > 100 && bgr[0] < 160 && bgr[1] > 100 && bgr[1] < 160 && bgr[2] > 100 && bgr[2] < 160;
}

// In a window much smaller than the picture (a tenth of its pixels, where
// the window's RGB frames cost less than the decoded picture) the opacity
// and the overlay work behind the scaling step, on frames of the window's
// size: the scaler still gets the decoder's own memory. The window shows
// the overlay over the top-left quarter of the picture, and the bitmap
// stays the picture at its own size with both controls, as in a window of
// the picture's size.
TEST_F(PictureControls, SmallWindowGetsTheControlsAtItsSize) {
  const ChannelHandle h = OpenQuadrants(80, 60);
  ASSERT_NE(h, 0u);
  GstElement *scaler = ElementInRenderer(h, "VMR7 Window Mode", "zelvoscaler");
  ASSERT_NE(scaler, nullptr);
  ScalerInputWatch watch(h, scaler);
  const auto scaled = zelvo::platform::PadRef::Adopt(gst_element_get_static_pad(scaler, "src"));
  gst_object_unref(scaler);
  const auto behind = zelvo::platform::PadRef::Adopt(gst_pad_get_peer(scaled.get()));
  ASSERT_TRUE(behind);
  const auto balance = zelvo::platform::ElementRef::Adopt(gst_pad_get_parent_element(behind.get()));
  ASSERT_STREQ(GST_OBJECT_NAME(gst_element_get_factory(balance.get())), "videobalance");

  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(WaitForColour(window_->id(), 75, 55, 'W'));
  EXPECT_EQ(Zelvo_SetVideoAlpha(h, 0, 0, 50.0f), 1);
  std::vector<uint8_t> block = KeyedOverlayBlock();
  OverlayBitmap overlay{1, {0, 0, 40, 40}, {0.0f, 0.0f, 0.5f, 0.5f}, 1.0f, 0x00FF00FF, 0, block.data()};
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 1);
  // The overlay covers 40 x 30 of the window: the key shows the dimmed red
  // at its left, blue at its right.
  EXPECT_TRUE(zelvo::test::RunMainContextUntil(
      [&] {
        const zelvo::test::Rgb white = zelvo::test::ReadPixel(window_->id(), 75, 55);
        const uint8_t bgr[3] = {white.b, white.g, white.r};
        return HalfWhite(bgr) && ColourName(zelvo::test::ReadPixel(window_->id(), 30, 15)) == 'B';
      },
      4000));
  const zelvo::test::Rgb keyed = zelvo::test::ReadPixel(window_->id(), 10, 15);
  EXPECT_TRUE(keyed.r > 90 && keyed.r < 170 && keyed.g < 60 && keyed.b < 60) << int(keyed.r);
  const zelvo::test::Rgb green = zelvo::test::ReadPixel(window_->id(), 60, 15);
  EXPECT_TRUE(green.g > 90 && green.g < 170 && green.r < 60 && green.b < 60) << int(green.g);

  ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
  // Nothing works in front of the scaler; the balance behind it works on
  // frames of the window's size.
  EXPECT_NE(watch.in.memory.load(), nullptr);
  EXPECT_EQ(watch.in.memory.load(), watch.at_scaler.memory.load());
  EXPECT_FALSE(gst_base_transform_is_passthrough(GST_BASE_TRANSFORM(balance.get())));
  GstCaps *caps = gst_pad_get_current_caps(behind.get());
  ASSERT_NE(caps, nullptr);
  int width = 0, height = 0;
  gst_structure_get_int(gst_caps_get_structure(caps, 0), "width", &width);
  gst_structure_get_int(gst_caps_get_structure(caps, 0), "height", &height);
  EXPECT_EQ(width, 80);
  EXPECT_EQ(height, 60);
  gst_caps_unref(caps);

  void *bitmap = Zelvo_ChannelGetBitmap(h);
  ASSERT_NE(bitmap, nullptr);
  ZelvoBitmapInfoHeader header;
  std::memcpy(&header, bitmap, sizeof header);
  EXPECT_EQ(header.biWidth, 320);
  EXPECT_EQ(header.biHeight, -240);
  const auto *pixels = static_cast<const uint8_t *>(bitmap) + sizeof header;
  auto at = [&](int x, int y) { return pixels + (size_t(y) * 320 + x) * 4; };
  EXPECT_TRUE(HalfWhite(at(300, 220)));
  EXPECT_TRUE(at(120, 60)[0] > 200 && at(120, 60)[2] < 60) << "overlay blue over the picture's top-left quarter";
  EXPECT_TRUE(at(40, 60)[2] > 90 && at(40, 60)[2] < 170 && at(40, 60)[0] < 60) << "dimmed red through the key";
  std::free(bitmap);
}

// A windowless kind keeps the picture's shape: in a 160 x 60 window the
// 80 x 60 picture stands between black bars, and the overlay over its top-
// left quarter, blended behind the scaling step, lands on that part of the
// picture and not of the window.
class LetterBoxedPicture : public PictureControls {
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWLESS; }
};

TEST_F(LetterBoxedPicture, OverlayStaysOnThePicture) {
  const ChannelHandle h = OpenQuadrants(160, 60);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(WaitForColour(window_->id(), 115, 55, 'W'));
  std::vector<uint8_t> block = KeyedOverlayBlock();
  const OverlayBitmap overlay{1, {0, 0, 40, 40}, {0.0f, 0.0f, 0.5f, 0.5f}, 1.0f, 0x00FF00FF, 0, block.data()};
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 1);
  EXPECT_TRUE(WaitForColour(window_->id(), 70, 15, 'B'));
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(window_->id(), 50, 15)), 'R');
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(window_->id(), 20, 15)), 'K');
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(window_->id(), 100, 15)), 'G');
}

// The VMR-7 kinds have no colour controls.
TEST_F(PictureControls, NoColourControlsOnVmr7) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  ColorRange range{0, 0, 0, 0, ZELVO_COLOR_BRIGHTNESS};
  EXPECT_EQ(Zelvo_ChannelColorRange(h, 0, &range), 0);
  const ColorValues values{1.0f, 0.5f, 0.0f, 1.0f};
  EXPECT_EQ(Zelvo_ChannelSetColors(h, 0, &values), 0);
}

// Brightness on a kind with colour controls changes the picture.
class ColourControls : public PictureControls {
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR9_WINDOWLESS; }
};

TEST_F(ColourControls, BrightnessChangesThePicture) {
  if (!zelvo::GlOutputAvailable()) GTEST_SKIP() << "no OpenGL on this display";
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(WaitForColour(window_->id(), 300, 220, 'W'));
  ColorRange range{0, 0, 0, 0, ZELVO_COLOR_BRIGHTNESS};
  ASSERT_EQ(Zelvo_ChannelColorRange(h, 0, &range), 1);
  EXPECT_LT(range.min_value, range.default_value);
  EXPECT_GT(range.max_value, range.default_value);
  range.property = 3;
  EXPECT_EQ(Zelvo_ChannelColorRange(h, 0, &range), 0);
  EXPECT_EQ(Zelvo_ChannelColorRange(h, 0, nullptr), 0);

  const ColorValues darker{1.0f, -0.5f, 0.0f, 1.0f};
  EXPECT_EQ(Zelvo_ChannelSetColors(h, 0, &darker), 1);
  EXPECT_TRUE(
      zelvo::test::RunMainContextUntil([&] { return zelvo::test::ReadPixel(window_->id(), 300, 220).r < 180; }, 4000));
  const ColorValues outside{1.0f, 5.0f, 0.0f, 1.0f};
  EXPECT_EQ(Zelvo_ChannelSetColors(h, 0, &outside), 0);
}

// Without a usable renderer: error code 8; unknown handles give 0.
class NoPicture : public zelvo::test::LibraryTest {};

TEST_F(NoPicture, NullRendererAndBadHandles) {
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_ChannelGetBitmap(h), nullptr);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_NOVIDEO);
  OverlayBitmap overlay{};
  EXPECT_EQ(Zelvo_ChannelOverlayBMP(h, &overlay), 0);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_NOVIDEO);
  EXPECT_EQ(Zelvo_MIXChannelResize(h, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_NOVIDEO);

  const ChannelHandle video = Open("quadrants.mp4");
  ASSERT_NE(video, 0u);
  EXPECT_EQ(Zelvo_ChannelGetBitmap(video), nullptr);  // the null renderer keeps no frame
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
  EXPECT_EQ(Zelvo_GetVideoAlpha(video, 0, 0), 100.0f);

  EXPECT_EQ(Zelvo_ChannelGetBitmap(video + 1000), nullptr);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_EQ(Zelvo_GetVideoAlpha(video + 1000, 0, 0), 0.0f);
  EXPECT_EQ(Zelvo_ChannelSetColors(video + 1000, 0, nullptr), 0);
}

}  // namespace
