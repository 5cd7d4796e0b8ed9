// The renderer kinds in a graph built the way a channel builds it: the
// renderer goes into the graph first, the file is rendered onto it, then
// CompleteGraph and SetWindow. The picture is read back from the screen.
#include <gst/video/videooverlay.h>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/graph.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"
#include "video/own_video.h"
#include "video/renderer_base.h"
#include "video/video_output.h"
#include "video/video_renderer.h"

namespace zelvo {
namespace {

using test::ColourName;

// A point of the test window and the colour expected there: R, G, B, W
// (the quadrants of the clips) or K (black: a bar, or no picture).
struct Probe {
  int x, y;
  char colour;
};

// Quadrant corners of a picture occupying `area`, a few pixels inside.
std::vector<Probe> Corners(platform::Rect area) {
  const int in = 5;
  return {{area.left + in, area.top + in, 'R'},
          {area.right - in, area.top + in, 'G'},
          {area.left + in, area.bottom - in, 'B'},
          {area.right - in, area.bottom - in, 'W'}};
}

bool IsGlKind(uint32_t kind) { return kind == 2 || kind == 4 || kind == 5; }

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    RegisterVideoElements();
  }
  void TearDown() override {
    // As a channel tears down: the graph goes first, then the renderer.
    graph_.reset();
    renderer_.reset();
  }

  // Creates the renderer into `window`, renders `media` onto it and
  // completes it; the rendering result.
  Status Build(uint32_t kind, const std::string &media, uintptr_t window,
               const OwnRendererCallbacks *callbacks = nullptr, uintptr_t user = 0) {
    graph_ = std::make_unique<platform::Graph>();
    renderer_ = MakeVideoRenderer(kind);
    if (Status status = renderer_->Create(graph_.get(), window, nullptr, RendererFilterName(kind)); Failed(status))
      return status;
    if (callbacks) static_cast<COwnVideo *>(renderer_.get())->SetCallbacks(callbacks, user);
    const Status rendered = graph_->RenderFile(test::MediaPath(media));
    renderer_->CompleteGraph(graph_.get());
    renderer_->SetWindow(window, nullptr);
    return rendered;
  }

  Status Place(int32_t a, int32_t b, int32_t c, int32_t d) {
    const WindowPlacement placement{a, b, c, d};
    return renderer_->SetWindow(0, &placement);
  }

  // Waits until the screen shows every probe's colour; reports the last
  // reading of the ones that differ.
  ::testing::AssertionResult Shows(uintptr_t window, const std::vector<Probe> &probes, int timeout_ms = 4000) {
    std::string wrong;
    const bool shown = test::RunMainContextUntil(
        [&] {
          wrong.clear();
          for (const Probe &probe : probes) {
            const test::Rgb pixel = test::ReadPixel(window, probe.x, probe.y);
            if (ColourName(pixel) != probe.colour)
              wrong += " (" + std::to_string(probe.x) + "," + std::to_string(probe.y) + ") wants " + probe.colour +
                       " has " + std::to_string(pixel.r) + "/" + std::to_string(pixel.g) + "/" +
                       std::to_string(pixel.b);
          }
          return wrong.empty();
        },
        timeout_ms);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong;
  }

  // Takes the graph's events until one with `code` arrives.
  bool WaitForEvent(int32_t code, int timeout_ms, platform::GraphEvent *found = nullptr) {
    return test::RunMainContextUntil(
        [&] {
          platform::GraphEvent event;
          while (graph_->GetEvent(&event))
            if (event.code == code) {
              if (found) *found = event;
              return true;
            }
          return false;
        },
        timeout_ms);
  }

  // The size of the frames reaching the drawing element (the bin's sink),
  // once the stream has caught up with a new placement.
  bool FramesReachSinkAt(int width, int height) {
    GstElement *filter = static_cast<RendererBase *>(renderer_.get())->filter();
    GstElement *sink = GST_IS_BIN(filter) ? gst_bin_get_by_interface(GST_BIN(filter), GST_TYPE_VIDEO_OVERLAY)
                                          : GST_ELEMENT(gst_object_ref(filter));
    GstPad *pad = gst_element_get_static_pad(sink, "sink");
    const bool reached = test::RunMainContextUntil(
        [&] {
          GstCaps *caps = gst_pad_get_current_caps(pad);
          int w = 0, h = 0;
          if (caps) {
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "width", &w);
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "height", &h);
            gst_caps_unref(caps);
          }
          return w == width && h == height;
        },
        3000);
    gst_object_unref(pad);
    gst_object_unref(sink);
    return reached;
  }

  void SkipWithoutGl(uint32_t kind) {
    if (IsGlKind(kind) && !GlOutputAvailable()) GTEST_SKIP() << "no OpenGL on this display";
  }

  std::unique_ptr<platform::Graph> graph_;
  std::unique_ptr<CVideoRenderer> renderer_;
};

// No input selected anywhere below `window`: clicks and keys reach the host.
void ExpectInputPassesThrough(uintptr_t window) {
  for (const test::ChildGeometry &child : test::ChildWindows(window)) {
    EXPECT_FALSE(child.takes_input) << std::hex << child.id;
    ExpectInputPassesThrough(child.id);
  }
}

class WindowModeTest : public RendererTest, public ::testing::WithParamInterface<uint32_t> {};

// Window mode: (left, top, width, height) places a child window that the
// picture fills; a new placement moves and rescales it.
TEST_P(WindowModeTest, ChildWindowFilledByThePicture) {
  const uint32_t kind = GetParam();
  SkipWithoutGl(kind);
  test::TestWindow window(400, 300);
  ASSERT_TRUE(window.mapped());
  ASSERT_EQ(Build(kind, "quadrants.mp4", window.id()), S_OK);
  EXPECT_EQ(renderer_->window, window.id());
  EXPECT_TRUE(renderer_->CanFullscreen());
  ASSERT_EQ(Place(10, 20, 300, 200), 0);
  ASSERT_EQ(graph_->Run(), S_OK);

  const std::vector<test::ChildGeometry> children = test::ChildWindows(window.id());
  ASSERT_EQ(children.size(), 1u);
  EXPECT_EQ(children[0].x, 10);
  EXPECT_EQ(children[0].y, 20);
  EXPECT_EQ(children[0].width, 300);
  EXPECT_EQ(children[0].height, 200);
  EXPECT_TRUE(children[0].viewable);
  ExpectInputPassesThrough(window.id());
  std::vector<Probe> probes = Corners({10, 20, 310, 220});
  probes.push_back({5, 5, 'K'});
  probes.push_back({350, 250, 'K'});
  EXPECT_TRUE(Shows(window.id(), probes));
  // The software path scales once, to the size on screen.
  if (kind == 1) {
    EXPECT_TRUE(FramesReachSinkAt(300, 200));
  }

  // Back to the start, so that frames keep coming however long the checks
  // above took on a loaded machine.
  ASSERT_EQ(graph_->SetCurrentPosition(0), S_OK);
  ASSERT_EQ(Place(50, 40, 160, 120), 0);
  if (kind == 1) {
    EXPECT_TRUE(FramesReachSinkAt(160, 120));
  }
  probes = Corners({50, 40, 210, 160});
  probes.push_back({20, 25, 'K'});
  probes.push_back({300, 210, 'K'});
  EXPECT_TRUE(Shows(window.id(), probes));
}

// Full screen lifts the child window over the whole screen and back.
TEST_P(WindowModeTest, FullscreenCoversTheScreenAndReturns) {
  const uint32_t kind = GetParam();
  SkipWithoutGl(kind);
  test::TestWindow window(400, 300);
  ASSERT_EQ(Build(kind, "quadrants.mp4", window.id()), S_OK);
  ASSERT_EQ(Place(10, 20, 100, 80), 0);
  ASSERT_EQ(graph_->Run(), S_OK);
  // The test window sits at the screen's top-left corner, inside the red
  // quadrant of a full-screen picture.
  EXPECT_TRUE(Shows(window.id(), {{15, 25, 'R'}, {300, 200, 'K'}}));
  EXPECT_EQ(renderer_->SetFullscreen(true), S_OK);
  EXPECT_TRUE(Shows(window.id(), {{300, 200, 'R'}, {5, 5, 'R'}}));
  EXPECT_EQ(renderer_->SetFullscreen(false), S_OK);
  EXPECT_TRUE(Shows(window.id(), {{15, 25, 'R'}, {300, 200, 'K'}}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, WindowModeTest, ::testing::Values(1u, 2u),
                         [](const auto &info) { return "Kind" + std::to_string(info.param); });

struct WindowlessCase {
  uint32_t kind;
  const char *media;
  platform::Rect picture;  // where the letter-boxed picture lands
  std::vector<Probe> bars;
};

class WindowlessTest : public RendererTest, public ::testing::WithParamInterface<WindowlessCase> {};

// Windowless and EVR: (left, top, right, bottom) is the destination in the
// caller's window; the picture keeps its shape inside it.
TEST_P(WindowlessTest, PictureLetterBoxedInTheDestination) {
  const WindowlessCase &c = GetParam();
  SkipWithoutGl(c.kind);
  test::TestWindow window(400, 300);
  ASSERT_TRUE(window.mapped());
  ASSERT_EQ(Build(c.kind, c.media, window.id()), S_OK);
  EXPECT_EQ(renderer_->CanFullscreen(), c.kind == 5);
  ASSERT_EQ(Place(10, 20, 300, 200), 0);
  ASSERT_EQ(graph_->Run(), S_OK);
  std::vector<Probe> probes = Corners(c.picture);
  probes.insert(probes.end(), c.bars.begin(), c.bars.end());
  probes.push_back({5, 5, 'K'});
  probes.push_back({350, 250, 'K'});
  EXPECT_TRUE(Shows(window.id(), probes));
  // The software path letter-boxes while scaling, in the same single step.
  if (c.kind == 3) {
    EXPECT_TRUE(FramesReachSinkAt(290, 180));
  }
  ExpectInputPassesThrough(window.id());
  EXPECT_EQ(renderer_->Repaint(window.id(), 0), S_OK);
}

// 320x240 in 290x180: 240x180, bars left and right. 640x272 in 290x180:
// 290x123, bars above and below.
const platform::Rect kPillar{35, 20, 275, 200};
const platform::Rect kLetter{10, 49, 300, 172};
const std::vector<Probe> kPillarBars{{20, 110, 'K'}, {290, 110, 'K'}};
const std::vector<Probe> kLetterBars{{155, 30, 'K'}, {155, 192, 'K'}};

INSTANTIATE_TEST_SUITE_P(Kinds, WindowlessTest,
                         ::testing::Values(WindowlessCase{3, "quadrants.mp4", kPillar, kPillarBars},
                                           WindowlessCase{3, "wide.mp4", kLetter, kLetterBars},
                                           WindowlessCase{4, "quadrants.mp4", kPillar, kPillarBars},
                                           WindowlessCase{4, "wide.mp4", kLetter, kLetterBars},
                                           WindowlessCase{5, "quadrants.mp4", kPillar, kPillarBars}),
                         [](const auto &info) {
                           return "Kind" + std::to_string(info.param.kind) +
                                  (info.param.media[0] == 'w' ? "Wide" : "Quadrants");
                         });

struct FormatCase {
  uint32_t kind;
  const char *media;
  int32_t width, height;
  double rate;
};

int32_t AcceptAny(const ZelvoBitmapInfoHeader *, VideoFormatCode, int32_t, int32_t, uintptr_t) { return 1; }
void IgnoreFrame(const void *, int32_t, uintptr_t) {}
void IgnoreClose(uintptr_t) {}
const OwnRendererCallbacks kAcceptAny{IgnoreClose, IgnoreFrame, AcceptAny};

class NativeFormatTest : public RendererTest, public ::testing::WithParamInterface<FormatCase> {};

// The stream's own frame rate is reported (30 for a 30 fps clip); the null
// renderer knows neither size nor rate.
TEST_P(NativeFormatTest, CompleteGraphReadsSizeAndRate) {
  const FormatCase &c = GetParam();
  test::TestWindow window(400, 300);
  ASSERT_EQ(Build(c.kind, c.media, window.id(), c.kind == 7 ? &kAcceptAny : nullptr), S_OK);
  EXPECT_TRUE(renderer_->IsReady());
  EXPECT_EQ(renderer_->video_width, c.width);
  EXPECT_EQ(renderer_->video_height, c.height);
  EXPECT_DOUBLE_EQ(renderer_->frame_rate, c.rate);
  EXPECT_STREQ(renderer_->filter_name, RendererFilterName(c.kind));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NativeFormatTest,
    ::testing::Values(FormatCase{1, "quadrants.mp4", 320, 240, 25.0}, FormatCase{1, "hd1080.mp4", 1920, 1080, 30.0},
                      FormatCase{3, "wide.mp4", 640, 272, 25.0}, FormatCase{6, "clip.mp4", 0, 0, 0.0},
                      FormatCase{7, "clip.mp4", 320, 240, 25.0}),
    [](const auto &info) { return "Kind" + std::to_string(info.param.kind) + "_" + std::to_string(info.param.width); });

// A renderer nothing feeds is dropped: it leaves the graph, takes its child
// window with it and answers as a renderer without its control.
// The EVR kind lifts its picture over the whole screen, letter-boxed, and
// puts it back into its rectangle.
TEST_F(RendererTest, EvrFullscreenCoversTheScreenAndReturns) {
  test::TestWindow window(400, 300);
  ASSERT_EQ(Build(5, "quadrants.mp4", window.id()), S_OK);
  ASSERT_EQ(Place(10, 20, 110, 100), 0);
  ASSERT_EQ(graph_->Run(), S_OK);
  EXPECT_TRUE(Shows(window.id(), {{15, 25, 'R'}, {300, 200, 'K'}}));
  EXPECT_EQ(renderer_->SetFullscreen(true), S_OK);
  // The 4:3 picture on the wider screen has bars left and right; the test
  // window at the screen's top-left corner sees the left bar and, from the
  // bar's end (240 on a 1920 x 1080 screen), the red quadrant.
  EXPECT_TRUE(Shows(window.id(), {{300, 200, 'R'}}));
  EXPECT_EQ(renderer_->SetFullscreen(false), S_OK);
  EXPECT_TRUE(Shows(window.id(), {{15, 25, 'R'}, {300, 200, 'K'}}));
}

TEST_F(RendererTest, UnconnectedRendererIsDropped) {
  for (uint32_t kind : {1u, 3u, 6u}) {
    SCOPED_TRACE(kind);
    test::TestWindow window(200, 150);
    ASSERT_TRUE(Succeeded(Build(kind, "audio.ogg", window.id())));
    EXPECT_FALSE(renderer_->IsReady());
    EXPECT_EQ(renderer_->video_width, 0);
    EXPECT_EQ(renderer_->video_height, 0);
    EXPECT_EQ(renderer_->frame_rate, 0.0);
    EXPECT_FALSE(graph_->FindFilterByName(RendererFilterName(kind)));
    // The library destroys its child window on a connection of its own;
    // the server may not have done it when this connection asks.
    EXPECT_TRUE(test::RunMainContextUntil([&] { return test::ChildWindows(window.id()).empty(); }, 2000));
    EXPECT_EQ(Place(0, 0, 100, 100), kind == 1 ? 1 : 0);
    TearDown();
  }
}

// An extra window's renderer is created onto a free output pin: Create
// connects it (through a converter where the formats differ).
TEST_F(RendererTest, CreateConnectsTheUpstreamPin) {
  for (uint32_t kind : {1u, 6u}) {
    SCOPED_TRACE(kind);
    test::TestWindow window(200, 150);
    graph_ = std::make_unique<platform::Graph>();
    GstElement *source = gst_element_factory_make("videotestsrc", nullptr);
    ASSERT_EQ(graph_->AddFilter(source, "Source"), S_OK);
    GstPad *output = gst_element_get_static_pad(source, "src");
    renderer_ = MakeVideoRenderer(kind);
    ASSERT_EQ(renderer_->Create(graph_.get(), window.id(), output, "Video Window 132156"), S_OK);
    EXPECT_TRUE(gst_pad_is_linked(output));
    gst_object_unref(output);
    EXPECT_STREQ(renderer_->filter_name, "Video Window 132156");
    renderer_->CompleteGraph(graph_.get());
    EXPECT_TRUE(renderer_->IsReady());
    TearDown();
  }
}

// The first size reaching the renderer is announced once, as width in the
// low and height in the high 16 bits.
TEST_F(RendererTest, NewVideoSizeIsPosted) {
  test::TestWindow window(200, 150);
  ASSERT_EQ(Build(1, "wide.mp4", window.id()), S_OK);
  platform::GraphEvent event;
  ASSERT_TRUE(WaitForEvent(platform::EC_VIDEO_SIZE_CHANGED, 1000, &event));
  EXPECT_EQ(event.param1, 640 | (272 << 16));
  ASSERT_EQ(graph_->Run(), S_OK);
  EXPECT_FALSE(WaitForEvent(platform::EC_VIDEO_SIZE_CHANGED, 500));
}

// The null renderer shows nothing but consumes each frame at its time.
TEST_F(RendererTest, NullRendererPacesTheStream) {
  test::TestWindow window(200, 150);
  ASSERT_EQ(Build(6, "clip.mp4", window.id()), S_OK);
  const gint64 start = g_get_monotonic_time();
  ASSERT_EQ(graph_->Run(), S_OK);
  test::RunMainContextFor(1000);
  int64_t position = 0;
  ASSERT_EQ(graph_->GetCurrentPosition(&position), S_OK);
  EXPECT_NEAR(position / 1e7, 1.0, 0.3);
  ASSERT_TRUE(WaitForEvent(platform::EC_COMPLETE, 8000));
  EXPECT_NEAR((g_get_monotonic_time() - start) / 1e6, 4.0, 0.5);
  EXPECT_TRUE(test::ChildWindows(window.id()).empty());
}

// What the caller of the callback renderer saw.
struct OwnCaller {
  std::mutex lock;
  std::vector<VideoFormatCode> accepted;
  std::vector<int32_t> frames;
  int closes = 0;
  bool frame_after_close = false;

  static int32_t OnFormat(const ZelvoBitmapInfoHeader *, VideoFormatCode code, int32_t, int32_t, uintptr_t user) {
    auto *self = reinterpret_cast<OwnCaller *>(user);
    std::lock_guard guard(self->lock);
    if (code == ZELVO_VIDEO_FORMAT_RGB32) self->accepted.push_back(code);
    return code == ZELVO_VIDEO_FORMAT_RGB32;
  }
  static void OnFrame(const void *, int32_t length, uintptr_t user) {
    auto *self = reinterpret_cast<OwnCaller *>(user);
    std::lock_guard guard(self->lock);
    self->frames.push_back(length);
    self->frame_after_close |= self->closes > 0;
  }
  static void OnClose(uintptr_t user) {
    auto *self = reinterpret_cast<OwnCaller *>(user);
    std::lock_guard guard(self->lock);
    ++self->closes;
  }
};

// A caller taking only 32-bit RGB gets every frame in it, and one OnClose
// after the last frame when the channel goes.
TEST_F(RendererTest, OwnRendererDeliversTheCallersFormatThenClosesOnce) {
  OwnCaller caller;
  const OwnRendererCallbacks callbacks{OwnCaller::OnClose, OwnCaller::OnFrame, OwnCaller::OnFormat};
  ASSERT_EQ(Build(7, "clip.mp4", 0, &callbacks, reinterpret_cast<uintptr_t>(&caller)), S_OK);
  EXPECT_EQ(renderer_->video_width, 320);
  EXPECT_EQ(renderer_->video_height, 240);
  ASSERT_EQ(graph_->Run(), S_OK);
  ASSERT_TRUE(WaitForEvent(platform::EC_COMPLETE, 8000));
  {
    std::lock_guard guard(caller.lock);
    EXPECT_FALSE(caller.accepted.empty());
    EXPECT_EQ(caller.frames.size(), 100u);
    for (int32_t length : caller.frames) ASSERT_EQ(length, 320 * 240 * 4);
    EXPECT_EQ(caller.closes, 0);
  }
  TearDown();
  std::lock_guard guard(caller.lock);
  EXPECT_EQ(caller.closes, 1);
  EXPECT_FALSE(caller.frame_after_close);
}

// The host may destroy its window while the picture is drawn into it; the
// X errors that follow must not end the process.
TEST_F(RendererTest, HostWindowVanishingWhilePlaying) {
  for (uint32_t kind : {1u, 3u}) {
    SCOPED_TRACE(kind);
    auto window = std::make_unique<test::TestWindow>(200, 150);
    ASSERT_EQ(Build(kind, "clip.mp4", window->id()), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    test::RunMainContextFor(300);
    window.reset();
    test::RunMainContextFor(500);
    EXPECT_TRUE(renderer_->IsReady());
    TearDown();
  }
}

TEST_F(RendererTest, KindsAndNames) {
  const char *names[] = {"VMR7 Window Mode",    "VMR9 Window Mode", "VMR7 Windowless", "VMR9 Windowless", "EVR",
                         "NULL Video Renderer", "Video Renderer"};
  for (uint32_t kind = 1; kind <= 7; ++kind) {
    EXPECT_STREQ(RendererFilterName(kind), names[kind - 1]);
    EXPECT_NE(MakeVideoRenderer(kind), nullptr);
  }
  EXPECT_EQ(MakeVideoRenderer(0), nullptr);
  EXPECT_EQ(MakeVideoRenderer(8), nullptr);
  EXPECT_STREQ(RendererFilterName(8), "Video Renderer");
  platform::Graph graph;
  EXPECT_LT(MakeVideoRenderer(1)->Create(nullptr, 0, nullptr, "x"), 0);
}

}  // namespace
}  // namespace zelvo
