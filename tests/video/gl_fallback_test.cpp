// Without OpenGL the GL renderer kinds draw through the X11 software path;
// only when OpenGL is demanded (ZELVO_OPENGL=1) do they refuse to be
// created, cleanly, so that a channel falls back to kind 1. The process
// asks GStreamer for a GL API that does not exist, which makes every GL
// context fail as on a system without OpenGL.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graph.h"
#include "video/video_output.h"
#include "video/video_renderer.h"

namespace zelvo {
namespace {

class GlFallbackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("GST_GL_API", "none", 1);
    gst_init(nullptr, nullptr);
    RegisterVideoElements();
  }
};

TEST_F(GlFallbackTest, GlKindsDrawWithoutOpenGl) {
  EXPECT_FALSE(GlOutputAvailable());
  for (uint32_t kind : {2u, 4u, 5u}) {
    SCOPED_TRACE(kind);
    platform::Graph graph;
    auto renderer = MakeVideoRenderer(kind);
    ASSERT_EQ(renderer->Create(&graph, 0, nullptr, RendererFilterName(kind)), S_OK);
    EXPECT_TRUE(renderer->IsReady());
    EXPECT_TRUE(graph.FindFilterByName(RendererFilterName(kind)));
  }
}

TEST_F(GlFallbackTest, DemandedOpenGlFailsAndLeavesTheGraphAlone) {
  setenv("ZELVO_OPENGL", "1", 1);
  platform::Graph graph;
  for (uint32_t kind : {2u, 4u, 5u}) {
    SCOPED_TRACE(kind);
    auto renderer = MakeVideoRenderer(kind);
    EXPECT_LT(renderer->Create(&graph, 0, nullptr, RendererFilterName(kind)), 0);
    EXPECT_FALSE(renderer->IsReady());
    EXPECT_TRUE(graph.EnumFilters().empty());
  }
  auto fallback = MakeVideoRenderer(1);
  EXPECT_EQ(fallback->Create(&graph, 0, nullptr, RendererFilterName(1)), S_OK);
  EXPECT_TRUE(fallback->IsReady());
  EXPECT_TRUE(graph.FindFilterByName(RendererFilterName(1)));
  unsetenv("ZELVO_OPENGL");
}

}  // namespace
}  // namespace zelvo
