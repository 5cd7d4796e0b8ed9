// Capture channels through the public interface: the test camera's preview
// in the default owner window and in an extra window added right after
// creation (pixels read back), the null sink's monitor as a microphone,
// both together, the live timeline, and devices that went away.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "devices/null_sink_devices.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"
#include "zelvo.h"

namespace {

using zelvo::test::ColourName;
using zelvo::test::TestWindow;

constexpr char kTestCamera[] = "Zelvo Test Camera";
constexpr int kWidth = 320, kHeight = 240;

// 1-based position of a device in its list, 0 when absent.
uint32_t Position(uint32_t type, const std::string &name) {
  for (int32_t i = 1;; ++i) {
    const char *listed = Zelvo_CallbackItemByIndex(type, i);
    if (!listed) return 0;
    if (name == listed) return uint32_t(i);
  }
}

GstElement *Element(ChannelHandle h, const char *name) {
  auto *pipeline = static_cast<GstPipeline *>(Zelvo_GetGraph(h));
  return pipeline ? gst_bin_get_by_name(GST_BIN(pipeline), name) : nullptr;
}

bool OutputConnected(ChannelHandle h, const char *name) {
  GstElement *element = Element(h, name);
  if (!element) return false;
  GstPad *output = gst_element_get_static_pad(element, "src");
  const bool connected = output && gst_pad_is_linked(output);
  if (output) gst_object_unref(output);
  gst_object_unref(element);
  return connected;
}

// Counts the buffers leaving an element of the channel.
class BufferCounter {
 public:
  BufferCounter(ChannelHandle h, const char *name) {
    if (GstElement *element = Element(h, name)) {
      pad_ = gst_element_get_static_pad(element, "src");
      gst_object_unref(element);
    }
    if (pad_) probe_ = gst_pad_add_probe(pad_, GST_PAD_PROBE_TYPE_BUFFER, &Count, &count_, nullptr);
  }
  ~BufferCounter() {
    if (!pad_) return;
    gst_pad_remove_probe(pad_, probe_);
    gst_object_unref(pad_);
  }
  int count() const { return g_atomic_int_get(&count_); }

 private:
  static GstPadProbeReturn Count(GstPad *, GstPadProbeInfo *, gpointer count) {
    g_atomic_int_inc(static_cast<gint *>(count));
    return GST_PAD_PROBE_OK;
  }
  GstPad *pad_ = nullptr;
  gulong probe_ = 0;
  gint count_ = 0;
};

// Waits until the camera's colour bars show in `window`: white, green, red
// and blue in the first, fourth, sixth and seventh of seven bars.
::testing::AssertionResult ShowsColourBars(uintptr_t window, int width, int height) {
  const struct {
    int bar;
    char colour;
  } probes[] = {{0, 'W'}, {3, 'G'}, {5, 'R'}, {6, 'B'}};
  std::string wrong;
  const bool shown = zelvo::test::RunMainContextUntil(
      [&] {
        wrong.clear();
        for (const auto &probe : probes) {
          const int x = width * (2 * probe.bar + 1) / 14;
          if (ColourName(zelvo::test::ReadPixel(window, x, height / 4)) != probe.colour)
            wrong += std::string(" ") + probe.colour + "@" + std::to_string(x);
        }
        return wrong.empty();
      },
      8000);
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "window " << window << " lacks" << wrong;
}

class CaptureChannel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    owner_ = new TestWindow(kWidth, kHeight);
    ASSERT_EQ(Zelvo_Init(owner_->id()), 1u);
  }
  static void TearDownTestSuite() {
    Zelvo_Free();
    delete owner_;
  }
  void SetUp() override {
    Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_VMR7_WINDOWED);
    camera_ = Position(ZELVO_ITEM_VIDEO_CAPTURE, kTestCamera);
    monitor_ = Position(ZELVO_ITEM_AUDIO_CAPTURE, zelvo::test::NullSinkMonitorName());
    ASSERT_NE(camera_, 0u) << "is the test camera plug-in on GST_PLUGIN_PATH?";
    ASSERT_NE(monitor_, 0u) << "is the PulseAudio null sink running?";
  }
  void TearDown() override {
    unsetenv("ZELVO_TEST_CAMERA");
    for (ChannelHandle h : opened_) Zelvo_CaptureFree(h);
  }
  ChannelHandle Capture(uint32_t audio, uint32_t video) {
    const ChannelHandle h = Zelvo_CaptureCreate(audio, video, 0, 0, 0);
    if (h) opened_.push_back(h);
    return h;
  }

  static TestWindow *owner_;
  uint32_t camera_ = 0, monitor_ = 0;

 private:
  std::vector<ChannelHandle> opened_;
};

TestWindow *CaptureChannel::owner_ = nullptr;

// The software renderers of both families: window mode (a child window
// of the owner) and windowless (drawing into the owner).
TEST_F(CaptureChannel, CameraPreviewShowsInTheOwnerAndInAnExtraWindowAddedAtOnce) {
  for (uint32_t kind : {ZELVO_RENDERER_VMR7_WINDOWED, ZELVO_RENDERER_VMR7_WINDOWLESS}) {
    SCOPED_TRACE("renderer kind " + std::to_string(kind));
    Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
    const ChannelHandle h = Capture(0, camera_);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
    // The first element is the camera, and the tee is there from the start.
    const char *first = Zelvo_CallbackItemByIndex(h, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "Video Capture Device");
    EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_OK);
    GstElement *tee = Element(h, "Infinite TEE");
    ASSERT_NE(tee, nullptr);
    gst_object_unref(tee);

    TestWindow extra(kWidth, kHeight);
    extra.Move(kWidth + 20, 0);
    EXPECT_EQ(Zelvo_ChannelAddWindow(h, extra.id()), 132156u);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
    // Nothing is shown before the preview plays (and nothing is left over
    // from the kind before).
    EXPECT_NE(ColourName(zelvo::test::ReadPixel(owner_->id(), kWidth / 14, kHeight / 4)), 'W');
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    EXPECT_TRUE(ShowsColourBars(owner_->id(), kWidth, kHeight));
    EXPECT_TRUE(ShowsColourBars(extra.id(), kWidth, kHeight));

    // A window added while the preview runs shows it too, and the preview
    // goes on.
    TestWindow later(kWidth, kHeight);
    later.Move(2 * (kWidth + 20), 0);
    EXPECT_EQ(Zelvo_ChannelAddWindow(h, later.id()), 132157u);
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
    EXPECT_TRUE(ShowsColourBars(later.id(), kWidth, kHeight));
    EXPECT_EQ(Zelvo_ChannelRemoveWindow(h, 132156u), 1u);
    const double removed_at = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
    EXPECT_TRUE(zelvo::test::RunMainContextUntil(
        [&] { return Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS) >= removed_at + 300; }, 3000));

    // The preview's format is the camera's first one.
    ZelvoChannelInfo info{};
    Zelvo_ChannelGetInfo(h, &info);
    EXPECT_EQ(info.video_width, 640);
    EXPECT_EQ(info.video_height, 480);
    EXPECT_EQ(Zelvo_CaptureFree(h), 1u);
  }
}

TEST_F(CaptureChannel, LiveTimelineHasNoLengthAndNoSeeking) {
  const ChannelHandle h = Capture(0, camera_);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_TRUE(zelvo::test::RunMainContextUntil(
      [&] { return Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS) >= 1000.0; }, 5000));
  EXPECT_EQ(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 0.0);
  EXPECT_EQ(Zelvo_ChannelSetPosition(h, 0.0, ZELVO_POS_SECONDS), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_POSITION);

  // Stopped time does not count; playing again goes on from there.
  ASSERT_EQ(Zelvo_ChannelStop(h), 1u);
  const double stopped_at = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  zelvo::test::RunMainContextFor(700);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  zelvo::test::RunMainContextFor(300);
  const double resumed = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  EXPECT_GE(resumed, stopped_at);
  EXPECT_LT(resumed, stopped_at + 650);
  EXPECT_TRUE(ShowsColourBars(owner_->id(), kWidth, kHeight));
}

TEST_F(CaptureChannel, MicrophoneChannelPlaysThroughTheEffectsElement) {
  const ChannelHandle h = Capture(monitor_, 0);
  ASSERT_NE(h, 0u);
  EXPECT_STREQ(Zelvo_CallbackItemByIndex(h, 1), "Audio Capture Device");
  EXPECT_TRUE(OutputConnected(h, "Audio Capture Device"));
  EXPECT_TRUE(OutputConnected(h, "Zelvo Audio Effects"));
  BufferCounter effects(h, "Zelvo Audio Effects");
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_TRUE(zelvo::test::RunMainContextUntil([&] { return effects.count() >= 5; }, 5000));
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  // The audio output's volume stage is there.
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 50.0f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 50.0f);
}

TEST_F(CaptureChannel, CameraAndMicrophoneTogether) {
  const ChannelHandle h = Capture(monitor_, camera_);
  ASSERT_NE(h, 0u);
  EXPECT_TRUE(OutputConnected(h, "Audio Capture Device"));
  BufferCounter effects(h, "Zelvo Audio Effects");
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  EXPECT_TRUE(ShowsColourBars(owner_->id(), kWidth, kHeight));
  EXPECT_TRUE(zelvo::test::RunMainContextUntil([&] { return effects.count() >= 5; }, 5000));
}

TEST_F(CaptureChannel, DevicesThatWentAwayFailCleanly) {
  // Unplugged after the listing: the number names nothing any more.
  setenv("ZELVO_TEST_CAMERA", "none", 1);
  EXPECT_EQ(Capture(0, camera_), 0u);
  // Still listed, but it cannot be opened.
  setenv("ZELVO_TEST_CAMERA", "unplugged", 1);
  ASSERT_EQ(Position(ZELVO_ITEM_VIDEO_CAPTURE, kTestCamera), camera_);
  EXPECT_EQ(Capture(0, camera_), 0u);
  // The microphone alone still makes a channel.
  const ChannelHandle h = Capture(monitor_, camera_);
  ASSERT_NE(h, 0u);
  GstElement *camera = Element(h, "Video Capture Device");
  EXPECT_EQ(camera, nullptr);
  if (camera) gst_object_unref(camera);
  EXPECT_TRUE(OutputConnected(h, "Audio Capture Device"));
}

TEST_F(CaptureChannel, NumbersThatSelectNothing) {
  // Both numbers 0: nothing, and no error code of its own.
  Zelvo_CaptureGetDevices(1, nullptr, 0);
  EXPECT_EQ(Capture(0, 0), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_PARAM);
  const uint32_t cameras = Zelvo_CaptureGetDevices(ZELVO_DEVICE_VIDEO_CAPTURE, nullptr, 0);
  const uint32_t microphones = Zelvo_CaptureGetDevices(ZELVO_DEVICE_AUDIO_CAPTURE, nullptr, 0);
  EXPECT_EQ(Capture(microphones + 1, cameras + 1), 0u);
  // Freed like any channel, once.
  const ChannelHandle h = Zelvo_CaptureCreate(0, camera_, 0, 0, 0);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_CaptureFree(h), 1u);
  EXPECT_EQ(Zelvo_CaptureFree(h), 0u);
}

}  // namespace
