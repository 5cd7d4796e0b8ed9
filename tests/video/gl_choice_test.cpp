// The OpenGL renderer kinds draw through OpenGL only where it helps: on a
// software rasteriser they take the X11 software path, and ZELVO_OPENGL
// forces either way. Whichever draws, each kind shows its picture where its
// placement rules put it and gives the picture on screen as a bitmap.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"
#include "video/gl_choice.h"
#include "video/video_output.h"

namespace zelvo {
namespace {

TEST(GlChoice, SoftwareRasterisersAreKnownByTheirRendererName) {
  const struct {
    const char *renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa X11 swrast", true},
      {"Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"virgl (LLVMPIPE (LLVM 15.0.6, 256 bits))", true},
  };
  for (const auto &c : cases) EXPECT_EQ(IsSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

// Sets ZELVO_OPENGL for the life of the object (null: not set).
class ForcedOpenGl {
 public:
  explicit ForcedOpenGl(const char *value) {
    if (value)
      setenv("ZELVO_OPENGL", value, 1);
    else
      unsetenv("ZELVO_OPENGL");
  }
  ~ForcedOpenGl() { unsetenv("ZELVO_OPENGL"); }
};

bool PipelineHas(ChannelHandle handle, const char *factory) {
  auto c = FindChannel(handle);
  if (!c || !c->graph) return false;
  GstIterator *it = gst_bin_iterate_recurse(GST_BIN(c->graph->pipeline()));
  bool found = false;
  GValue item = G_VALUE_INIT;
  while (!found && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    GstElementFactory *made_by = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
    found = made_by && std::strcmp(GST_OBJECT_NAME(made_by), factory) == 0;
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return found;
}

struct GlCase {
  uint32_t kind;
  const char *opengl;  // ZELVO_OPENGL, null for the automatic choice
};

class GlKinds : public test::LibraryTest, public ::testing::WithParamInterface<GlCase> {
 protected:
  uint32_t RendererKind() const override { return GetParam().kind; }
};

// The paused quadrant clip in a window of its own size: the engine the
// choice asks for draws it, the picture fills the window, and the bitmap is
// the 320 x 240 frame at 32 bits with the red quadrant at the top left.
TEST_P(GlKinds, PausedPictureIsDrawnAndCaptured) {
  const GlCase &c = GetParam();
  ForcedOpenGl forced(c.opengl);
  const bool gl =
      c.opengl ? std::strcmp(c.opengl, "1") == 0 : !GlRendererName().empty() && !IsSoftwareRasteriser(GlRendererName());
  if (gl && !GlOutputAvailable()) GTEST_SKIP() << "no OpenGL on this display";
  test::TestWindow window(320, 240);
  const ChannelHandle h = Open("quadrants.mp4", 0, window.id());
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
  EXPECT_EQ(PipelineHas(h, "glimagesink"), gl);
  EXPECT_EQ(PipelineHas(h, "ximagesink"), !gl);
  EXPECT_TRUE(test::RunMainContextUntil(
      [&] {
        return test::ColourName(test::ReadPixel(window.id(), 20, 15)) == 'R' &&
               test::ColourName(test::ReadPixel(window.id(), 300, 225)) == 'W';
      },
      4000));

  void *bitmap = Zelvo_ChannelGetBitmap(h);
  ASSERT_NE(bitmap, nullptr);
  ZelvoBitmapInfoHeader header;
  std::memcpy(&header, bitmap, sizeof header);
  EXPECT_EQ(header.biWidth, 320);
  EXPECT_EQ(header.biHeight, -240);
  EXPECT_EQ(header.biBitCount, 32);
  EXPECT_EQ(header.biSizeImage, 320u * 240u * 4u);
  const auto *first = static_cast<const uint8_t *>(bitmap) + sizeof header;
  EXPECT_EQ(test::ColourName({first[2], first[1], first[0]}), 'R');
  std::free(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Choices, GlKinds,
                         ::testing::Values(GlCase{2, nullptr}, GlCase{4, nullptr}, GlCase{5, nullptr}, GlCase{2, "0"},
                                           GlCase{4, "0"}, GlCase{5, "0"}, GlCase{2, "1"}, GlCase{4, "1"},
                                           GlCase{5, "1"}),
                         [](const auto &info) {
                           const char *opengl = info.param.opengl;
                           return "Kind" + std::to_string(info.param.kind) +
                                  (!opengl            ? "Automatic"
                                   : opengl[0] == '1' ? "OpenGl"
                                                      : "Software");
                         });

}  // namespace
}  // namespace zelvo
