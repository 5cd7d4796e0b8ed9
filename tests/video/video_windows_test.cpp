// Extra video windows of a channel through the public interface: ids, the
// tee in front of the main renderer, the branch of each window, the
// channel's state around each change, and the picture read back from the
// screen.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"

// Last: Xlib's macros (None, Status) clash with the headers above.
#include <X11/Xlib.h>

namespace {

using zelvo::test::ColourName;
using zelvo::test::TestWindow;

constexpr uint32_t kFirstWindowId = 132156;

// The element `name` of the channel's pipeline; a new reference or null.
GstElement *Element(ChannelHandle h, const std::string &name) {
  auto *pipeline = static_cast<GstPipeline *>(Zelvo_GetGraph(h));
  return pipeline ? gst_bin_get_by_name(GST_BIN(pipeline), name.c_str()) : nullptr;
}

// Test windows open at the same place; windows read back side by side
// must not cover each other.
void MoveWindow(const TestWindow &window, int x, int y) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return;
  XMoveWindow(display, Window(window.id()), x, y);
  XSync(display, False);
  XCloseDisplay(display);
}

bool HasElement(ChannelHandle h, const std::string &name) {
  GstElement *element = Element(h, name);
  if (element) gst_object_unref(element);
  return element != nullptr;
}

// Waits until the quadrant clip shows in `window` over (0, 0, width,
// height): red, green, blue and white near the corners.
::testing::AssertionResult ShowsQuadrants(uintptr_t window, int width, int height) {
  const struct {
    int x, y;
    char colour;
  } probes[] = {{8, 8, 'R'}, {width - 8, 8, 'G'}, {8, height - 8, 'B'}, {width - 8, height - 8, 'W'}};
  std::string wrong;
  const bool shown = zelvo::test::RunMainContextUntil(
      [&] {
        wrong.clear();
        for (const auto &probe : probes)
          if (ColourName(zelvo::test::ReadPixel(window, probe.x, probe.y)) != probe.colour)
            wrong += std::string(" ") + probe.colour + "@" + std::to_string(probe.x) + "," + std::to_string(probe.y);
        return wrong.empty();
      },
      5000);
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "window " << window << " lacks" << wrong;
}

class VideoWindows : public zelvo::test::LibraryTest {
 protected:
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWED; }
  // The quadrant clip, looping, in a main window of its own.
  ChannelHandle OpenQuadrants() {
    main_ = std::make_unique<TestWindow>(320, 240);
    return Open("quadrants.mp4", ZELVO_LOOP, main_->id());
  }
  std::unique_ptr<TestWindow> main_;
};

TEST_F(VideoWindows, ThreeWindowsShowThePictureAndKeepTheirIds) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  std::vector<std::unique_ptr<TestWindow>> windows;
  std::vector<uint32_t> ids;
  for (int i = 0; i < 3; ++i) {
    windows.push_back(std::make_unique<TestWindow>(160, 120));
    MoveWindow(*windows.back(), 330 + 170 * i, 0);
    ids.push_back(Zelvo_ChannelAddWindow(h, windows.back()->id()));
    EXPECT_EQ(ids.back(), kFirstWindowId + i);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  }
  EXPECT_TRUE(HasElement(h, "Infinite TEE"));
  EXPECT_TRUE(ShowsQuadrants(main_->id(), 320, 240));
  for (const auto &window : windows) EXPECT_TRUE(ShowsQuadrants(window->id(), 160, 120));

  ASSERT_EQ(Zelvo_ChannelRemoveWindow(h, ids[1]), 1u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  EXPECT_FALSE(HasElement(h, "Video Window 132157"));
  EXPECT_TRUE(HasElement(h, "Video Window 132158"));
  // The removed window's picture is gone with its renderer's child window;
  // the others play on.
  EXPECT_TRUE(zelvo::test::ChildWindows(windows[1]->id()).empty());
  const double before = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  zelvo::test::RunMainContextFor(600);
  EXPECT_NE(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), before);
  for (const size_t i : {0u, 2u}) EXPECT_TRUE(ShowsQuadrants(windows[i]->id(), 160, 120));
  EXPECT_TRUE(ShowsQuadrants(main_->id(), 320, 240));

  // Ids are never reused; the tee stays for the next window.
  TestWindow again(160, 120);
  MoveWindow(again, 330, 130);
  EXPECT_EQ(Zelvo_ChannelAddWindow(h, again.id()), kFirstWindowId + 3);
  EXPECT_TRUE(HasElement(h, "Infinite TEE"));
  EXPECT_TRUE(ShowsQuadrants(again.id(), 160, 120));
}

// A paused channel is paused again after each change, its new window
// showing the paused frame; a stopped one stays stopped; removing the last
// window leaves the tee.
TEST_F(VideoWindows, StateReturnsAfterEachChange) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  uint32_t id = 0;
  {
    TestWindow stopped(160, 120);
    id = Zelvo_ChannelAddWindow(h, stopped.id());
    EXPECT_EQ(id, kFirstWindowId);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
    EXPECT_TRUE(ShowsQuadrants(stopped.id(), 160, 120));
    EXPECT_EQ(Zelvo_ChannelRemoveWindow(h, id), 1u);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
    EXPECT_TRUE(HasElement(h, "Infinite TEE"));
  }

  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  zelvo::test::RunMainContextFor(300);
  ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
  {
    TestWindow paused(160, 120);
    id = Zelvo_ChannelAddWindow(h, paused.id());
    EXPECT_EQ(id, kFirstWindowId + 1);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PAUSED);
    EXPECT_TRUE(ShowsQuadrants(paused.id(), 160, 120));
    EXPECT_EQ(Zelvo_ChannelRemoveWindow(h, id), 1u);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PAUSED);
  }
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_TRUE(ShowsQuadrants(main_->id(), 320, 240));
}

// An extra window's picture follows ResizeWindow and SetWindow (a
// window-mode renderer reads width and height).
TEST_F(VideoWindows, ExtraWindowIsPlacedAndMoved) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // Test windows open at the same place: each new one covers the last.
  TestWindow first(200, 160);
  const uint32_t id = Zelvo_ChannelAddWindow(h, first.id());
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Zelvo_ChannelResizeWindow(h, id, 0, 0, 100, 80), 0);
  EXPECT_TRUE(ShowsQuadrants(first.id(), 100, 80));
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(first.id(), 150, 120)), 'K');
  TestWindow second(120, 90);
  EXPECT_EQ(Zelvo_ChannelSetWindow(h, id, second.id()), 0);
  EXPECT_TRUE(ShowsQuadrants(second.id(), 120, 90));
  EXPECT_EQ(Zelvo_ChannelRepaint(h, id, 0), 1);
}

// Wrong ids, handles and windows are refused without harm.
TEST_F(VideoWindows, BadArgumentsAreRefused) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  Zelvo_ChannelSetAttribute(h, 99, 0.0f);  // some code other than the window's
  EXPECT_EQ(Zelvo_ChannelRemoveWindow(h, 0), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_PARAM);
  EXPECT_EQ(Zelvo_ChannelRemoveWindow(h, 5), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_WINDOW);
  EXPECT_EQ(Zelvo_ChannelSetWindow(h, 5, main_->id()), 0);
  EXPECT_EQ(Zelvo_ChannelResizeWindow(h, 5, 0, 0, 10, 10), 0);
  EXPECT_EQ(Zelvo_ChannelRepaint(h, 5, 0), 1);
  EXPECT_NE(Zelvo_ChannelSetWindow(h, 0, 0x7ffffff0), 0);
  EXPECT_EQ(Zelvo_ChannelAddWindow(h + 1000, main_->id()), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_EQ(Zelvo_ChannelRemoveWindow(h + 1000, kFirstWindowId), 0u);
  EXPECT_EQ(Zelvo_ChannelRepaint(h + 1000, 0, 0), 0);
  EXPECT_EQ(Zelvo_MIXChannelResize(h + 1000, 0, 0, 0, 10, 10), 0);
  // A window that does not exist gets no renderer and uses up no id.
  EXPECT_EQ(Zelvo_ChannelAddWindow(h, 0x7ffffff0), 0u);
  EXPECT_EQ(Zelvo_ChannelAddWindow(h, main_->id()), kFirstWindowId);
}

// The scaling step of each picture in the channel (main and extra
// windows), with the frames it passes on and the ones it made itself.
struct ScalerWatch {
  GstElement *scaler;
  std::string renderer;  // the name of the renderer bin it sits in
  std::atomic<int> frames{0};
  uint64_t conversions = 0;
  int width = 0;  // of its output

  uint64_t Conversions() const {
    guint64 made = 0;
    g_object_get(scaler, "conversions", &made, nullptr);
    return made;
  }
  // Starts counting from here.
  void Mark() {
    frames = 0;
    conversions = Conversions();
    GstPad *src = gst_element_get_static_pad(scaler, "src");
    if (GstCaps *caps = gst_pad_get_current_caps(src)) {
      gst_structure_get_int(gst_caps_get_structure(caps, 0), "width", &width);
      gst_caps_unref(caps);
    }
    gst_object_unref(src);
  }
  int Made() const { return int(Conversions() - conversions); }
};

std::vector<std::unique_ptr<ScalerWatch>> WatchScalers(ChannelHandle h) {
  std::vector<std::unique_ptr<ScalerWatch>> watches;
  GstIterator *it = gst_bin_iterate_recurse(GST_BIN(Zelvo_GetGraph(h)));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
    auto *element = GST_ELEMENT(g_value_get_object(&item));
    GstElementFactory *factory = gst_element_get_factory(element);
    if (factory && std::string(GST_OBJECT_NAME(factory)) == "zelvoscaler") {
      auto watch = std::make_unique<ScalerWatch>();
      watch->scaler = element;
      watch->renderer = GST_OBJECT_NAME(GST_OBJECT_PARENT(element));
      GstPad *src = gst_element_get_static_pad(element, "src");
      gst_pad_add_probe(
          src, GST_PAD_PROBE_TYPE_BUFFER,
          [](GstPad *, GstPadProbeInfo *, gpointer data) {
            ++static_cast<ScalerWatch *>(data)->frames;
            return GST_PAD_PROBE_OK;
          },
          watch.get(), nullptr);
      gst_object_unref(src);
      watches.push_back(std::move(watch));
    }
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return watches;
}

// Windows of one size showing the same frames convert each frame once and
// share it. Opacity on a window of the picture's size works in front of its
// scaler, so that window converts its own frames; on a small window it works
// behind the scaler, on a copy of the shared frame, so that window keeps
// sharing. Either way the darkening stays in its window, and every window
// shows its own correct picture.
TEST_F(VideoWindows, WindowsOfOneSizeShareTheirConvertedFrames) {
  const ChannelHandle h = OpenQuadrants();
  ASSERT_NE(h, 0u);
  std::vector<std::unique_ptr<TestWindow>> windows;
  std::vector<uint32_t> ids;
  const struct {
    int width, height, x, y;
  } places[] = {{320, 240, 330, 0}, {320, 240, 660, 0}, {80, 60, 0, 250}, {80, 60, 90, 250}};
  for (const auto &place : places) {
    windows.push_back(std::make_unique<TestWindow>(place.width, place.height));
    MoveWindow(*windows.back(), place.x, place.y);
    ids.push_back(Zelvo_ChannelAddWindow(h, windows.back()->id()));
    ASSERT_NE(ids.back(), 0u);
  }
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  for (size_t i = 0; i < windows.size(); ++i)
    EXPECT_TRUE(ShowsQuadrants(windows[i]->id(), places[i].width, places[i].height));
  EXPECT_TRUE(ShowsQuadrants(main_->id(), 320, 240));

  const std::vector<std::unique_ptr<ScalerWatch>> scalers = WatchScalers(h);
  ASSERT_EQ(scalers.size(), 5u);
  // Counts over a stretch of playing; a frame on its way when counting
  // starts or ends may fall on either side.
  auto measure = [&] {
    for (const auto &scaler : scalers) scaler->Mark();
    zelvo::test::RunMainContextFor(1500);
  };
  constexpr int kSlack = 3;
  // The frames the scalers of `width` (but the one of `own`) passed on and
  // made, at most and together.
  auto shared = [&](int width, const std::string &own) {
    int frames = 0, made = 0;
    for (const auto &scaler : scalers) {
      if (scaler->width != width || scaler->renderer == own) continue;
      EXPECT_GT(scaler->frames, 10) << scaler->renderer;
      frames = std::max(frames, scaler->frames.load());
      made += scaler->Made();
    }
    return std::pair{frames, made};
  };
  measure();
  for (const int width : {320, 80}) {
    const auto [frames, made] = shared(width, "");
    EXPECT_LE(made, frames + kSlack) << width << " wide pictures, each frame converted once";
  }

  // Opacity on one window of each size.
  ASSERT_EQ(Zelvo_SetVideoAlpha(h, ids[0], 0, 50.0f), 1);
  ASSERT_EQ(Zelvo_SetVideoAlpha(h, ids[2], 0, 50.0f), 1);
  EXPECT_TRUE(zelvo::test::RunMainContextUntil(
      [&] {
        return zelvo::test::ReadPixel(windows[0]->id(), 312, 232).r < 160 &&
               zelvo::test::ReadPixel(windows[2]->id(), 74, 54).r < 160;
      },
      4000));
  measure();
  const std::string dimmed = "Video Window " + std::to_string(ids[0]);
  for (const auto &scaler : scalers)
    if (scaler->renderer == dimmed) {
      EXPECT_NEAR(scaler->Made(), scaler->frames, kSlack);
    }
  {
    const auto [frames, made] = shared(320, dimmed);
    EXPECT_LE(made, frames + kSlack) << "the two undimmed 320x240 pictures still share";
  }
  {
    const auto [frames, made] = shared(80, "");
    EXPECT_LE(made, frames + kSlack) << "the dimmed 80x60 picture still shares";
  }
  EXPECT_TRUE(ShowsQuadrants(main_->id(), 320, 240));
  EXPECT_TRUE(ShowsQuadrants(windows[1]->id(), 320, 240));
  EXPECT_TRUE(ShowsQuadrants(windows[3]->id(), 80, 60));
  EXPECT_LT(zelvo::test::ReadPixel(windows[2]->id(), 74, 54).r, 160);
}

// Ends the process with a failure when a guarded step outlasts its limit,
// so that a hang fails the test run instead of stalling it.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(lock_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Arm(std::string step, std::chrono::seconds limit) {
    std::lock_guard lock(lock_);
    step_ = std::move(step);
    deadline_ = std::chrono::steady_clock::now() + limit;
    wake_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock lock(lock_);
    while (!done_) {
      if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout &&
          std::chrono::steady_clock::now() >= deadline_) {
        std::fprintf(stderr, "FAILED: %s hung\n", step_.c_str());
        std::fflush(stderr);
        _exit(1);
      }
    }
  }
  std::mutex lock_;
  std::condition_variable wake_;
  bool done_ = false;
  std::string step_;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
  std::thread thread_;
};

// Waits until `window` shows something other than black.
bool ShowsPicture(uintptr_t window, int width, int height) {
  return zelvo::test::RunMainContextUntil(
      [&] {
        for (const auto &pixel : zelvo::test::ReadRegion(window, 0, 0, width, height))
          if (ColourName(pixel) != 'K') return true;
        return false;
      },
      5000);
}

// A player's sequence: open with an owner window, point the main renderer
// at another window, add a window straight away (stopped, just paused or
// playing), play. Each round must finish, with both windows showing the
// picture.
TEST_F(VideoWindows, AddingAWindowRightAfterOpeningNeverHangs) {
  constexpr int kRounds = 20;
  const struct {
    const char *media;
    uint32_t state;
  } cases[] = {{"quadrants.mp4", ZELVO_STATE_STOPPED}, {"clip.mp4", ZELVO_STATE_STOPPED},
               {"quadrants.mp4", ZELVO_STATE_PAUSED},  {"clip.mp4", ZELVO_STATE_PAUSED},
               {"quadrants.mp4", ZELVO_STATE_PLAYING}, {"clip.mp4", ZELVO_STATE_PLAYING}};
  // The window-mode renderers: one draws through X images, the other
  // through GL, which takes the decoder's output without a converter.
  const uint32_t kinds[] = {ZELVO_RENDERER_VMR7_WINDOWED, ZELVO_RENDERER_VMR9_WINDOWED};
  Watchdog watchdog;
  TestWindow owner(320, 240), secondary(320, 240), panel(160, 120);
  MoveWindow(panel, 330, 0);
  for (const uint32_t kind : kinds)
    for (const auto &c : cases) {
      Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
      for (int round = 0; round < kRounds; ++round) {
        const std::string step = std::string(c.media) + " with renderer " + std::to_string(kind) + " in state " +
                                 std::to_string(c.state) + ", round " + std::to_string(round);
        SCOPED_TRACE(step);
        watchdog.Arm(step, std::chrono::seconds(15));
        const std::string path = zelvo::test::MediaPath(c.media);
        const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, owner.id(), 0);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(Zelvo_ChannelSetWindow(h, 0, secondary.id()), 0);
        if (c.state != ZELVO_STATE_STOPPED) {
          EXPECT_EQ(Zelvo_ChannelPlay(h), 1u);
        }
        if (c.state == ZELVO_STATE_PAUSED) {
          EXPECT_EQ(Zelvo_ChannelPause(h), 1u);
        }
        EXPECT_EQ(Zelvo_ChannelAddWindow(h, panel.id()), kFirstWindowId);
        EXPECT_EQ(Zelvo_ChannelGetState(h), c.state);
        if (c.state != ZELVO_STATE_PLAYING) {
          EXPECT_EQ(Zelvo_ChannelPlay(h), 1u);
        }
        EXPECT_TRUE(ShowsPicture(secondary.id(), 320, 240));
        EXPECT_TRUE(ShowsPicture(panel.id(), 160, 120));
        Zelvo_StreamFree(h);
      }
    }
}

// With the null renderer, an extra window gets a null renderer: an id, and
// the window stays empty.
class NullVideoWindows : public zelvo::test::LibraryTest {};

TEST_F(NullVideoWindows, ExtraWindowOfTheNullRendererShowsNothing) {
  TestWindow window(160, 120);
  const ChannelHandle h = Open("quadrants.mp4");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_EQ(Zelvo_ChannelAddWindow(h, window.id()), kFirstWindowId);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  zelvo::test::RunMainContextFor(300);
  EXPECT_EQ(ColourName(zelvo::test::ReadPixel(window.id(), 8, 8)), 'K');
}

// The callback renderer has no class for extra windows.
TEST_F(NullVideoWindows, NoExtraWindowWithTheCallbackRenderer) {
  static const OwnRendererCallbacks callbacks = {
      [](uintptr_t) {}, [](const void *, int32_t, uintptr_t) {},
      [](const ZelvoBitmapInfoHeader *, VideoFormatCode, int32_t, int32_t, uintptr_t) { return int32_t(1); }};
  TestWindow window(160, 120);
  const std::string clip = zelvo::test::MediaPath("quadrants.mp4");
  const ChannelHandle h = Zelvo_StreamCreateOwnRenderer(clip.c_str(), &callbacks, 0, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_ChannelAddWindow(h, window.id()), 0u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
  Zelvo_StreamFree(h);
}

}  // namespace
