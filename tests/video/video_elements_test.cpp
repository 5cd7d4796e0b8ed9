// The library's own video sinks in plain pipelines: the null renderer paces
// a stream without showing it; the callback renderer lets the caller pick
// the format and hands over every frame, then says goodbye once.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "support/test_env.h"
#include "video/own_video_sink.h"
#include "video/null_video_sink.h"
#include "video/video_renderer.h"

namespace zelvo {
namespace {

// What the callbacks saw; OnFormat accepts the codes in `accept`.
struct Recorder {
  std::vector<VideoFormatCode> accept;
  std::mutex lock;
  std::vector<VideoFormatCode> offered;
  std::vector<ZelvoBitmapInfoHeader> accepted_headers;
  std::vector<int32_t> frame_lengths;
  int closes = 0;
  bool frame_after_close = false;

  static int32_t OnFormat(const ZelvoBitmapInfoHeader *header, VideoFormatCode code, int32_t width, int32_t height,
                          uintptr_t user) {
    auto *self = reinterpret_cast<Recorder *>(user);
    std::lock_guard guard(self->lock);
    self->offered.push_back(code);
    const bool ok = std::find(self->accept.begin(), self->accept.end(), code) != self->accept.end();
    if (ok) self->accepted_headers.push_back(*header);
    return ok;
  }
  static void OnFrame(const void *frame, int32_t length, uintptr_t user) {
    auto *self = reinterpret_cast<Recorder *>(user);
    std::lock_guard guard(self->lock);
    self->frame_lengths.push_back(length);
    if (self->closes) self->frame_after_close = true;
  }
  static void OnClose(uintptr_t user) {
    auto *self = reinterpret_cast<Recorder *>(user);
    std::lock_guard guard(self->lock);
    ++self->closes;
  }
};

const OwnRendererCallbacks kCallbacks{Recorder::OnClose, Recorder::OnFrame, Recorder::OnFormat};

class VideoElementsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    RegisterVideoElements();
  }
  void TearDown() override {
    if (pipeline_) {
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      gst_object_unref(pipeline_);
    }
  }
  // "filesrc ! decodebin ! videoconvert ! <factory>". A callback renderer
  // gets its callbacks before it is linked, as the channel does.
  GstElement *Launch(const std::string &media, const char *factory, bool callbacks = false, bool sync = true) {
    const std::string description =
        "filesrc location=\"" + test::MediaPath(media) + "\" ! decodebin ! videoconvert name=convert";
    pipeline_ = gst_parse_launch(description.c_str(), nullptr);
    sink_ = gst_element_factory_make(factory, nullptr);
    if (!pipeline_ || !sink_) return nullptr;
    if (callbacks) OwnVideoRendererSetCallbacks(sink_, &kCallbacks, reinterpret_cast<uintptr_t>(&recorder_));
    g_object_set(sink_, "sync", sync, nullptr);
    gst_bin_add(GST_BIN(pipeline_), sink_);
    GstElement *convert = gst_bin_get_by_name(GST_BIN(pipeline_), "convert");
    gst_element_link(convert, sink_);
    gst_object_unref(convert);
    return pipeline_;
  }
  // Plays to the end; false on an error or after `timeout_s`.
  bool PlayToEnd(int timeout_s, gint64 *elapsed_us = nullptr) {
    const gint64 start = g_get_monotonic_time();
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline_);
    GstMessage *message =
        gst_bus_timed_pop_filtered(bus, timeout_s * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    if (elapsed_us) *elapsed_us = g_get_monotonic_time() - start;
    return ended;
  }
  // Outlives the pipeline, whose callback renderer reports to it until the
  // pipeline is gone.
  Recorder recorder_;
  GstElement *pipeline_ = nullptr;
  GstElement *sink_ = nullptr;  // owned by the pipeline
};

TEST_F(VideoElementsTest, RegistrationIsIdempotent) {
  RegisterVideoElements();
  for (const char *factory : {kNullVideoRendererFactory, kOwnVideoRendererFactory}) {
    GstElement *element = gst_element_factory_make(factory, nullptr);
    ASSERT_NE(element, nullptr) << factory;
    gst_object_unref(gst_object_ref_sink(element));
  }
}

TEST_F(VideoElementsTest, NullRendererConsumesFramesAtTheirTime) {
  ASSERT_NE(Launch("clip.mp4", kNullVideoRendererFactory), nullptr);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  g_usleep(G_USEC_PER_SEC);
  gint64 position = 0;
  ASSERT_TRUE(gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position));
  EXPECT_NEAR(position / double(GST_SECOND), 1.0, 0.3);
  gint64 elapsed = 0;
  ASSERT_TRUE(PlayToEnd(10, &elapsed));
  // Started a second ago: the 4 s clip ends about three seconds later.
  EXPECT_NEAR(elapsed / double(G_USEC_PER_SEC), 3.0, 0.5);
}

struct FormatCase {
  VideoFormatCode code;
  int32_t frame_bytes;  // one 320x240 frame
  uint16_t bit_count;
};

class OwnRendererFormatTest : public VideoElementsTest, public ::testing::WithParamInterface<FormatCase> {};

// A caller that takes one format gets exactly that: every frame of the
// clip, each the size of one frame in that layout, described by the header.
TEST_P(OwnRendererFormatTest, DeliversOnlyTheAcceptedFormat) {
  const FormatCase c = GetParam();
  recorder_.accept = {c.code};
  ASSERT_NE(Launch("quadrants.mp4", kOwnVideoRendererFactory, true, false), nullptr);
  ASSERT_TRUE(PlayToEnd(20));

  std::lock_guard guard(recorder_.lock);
  EXPECT_EQ(recorder_.frame_lengths.size(), 100u);
  for (int32_t length : recorder_.frame_lengths) ASSERT_EQ(length, c.frame_bytes);
  ASSERT_FALSE(recorder_.accepted_headers.empty());
  const ZelvoBitmapInfoHeader &header = recorder_.accepted_headers.back();
  EXPECT_EQ(header.biSize, 40u);
  EXPECT_EQ(header.biWidth, 320);
  EXPECT_EQ(header.biHeight, -240);  // rows top first
  EXPECT_EQ(header.biBitCount, c.bit_count);
  EXPECT_EQ(header.biSizeImage, uint32_t(c.frame_bytes));
  int32_t width = 0, height = 0;
  OwnVideoRendererLastSize(sink_, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
}

INSTANTIATE_TEST_SUITE_P(Codes, OwnRendererFormatTest,
                         ::testing::Values(FormatCase{ZELVO_VIDEO_FORMAT_RGB24, 320 * 240 * 3, 24},
                                           FormatCase{ZELVO_VIDEO_FORMAT_RGB32, 320 * 240 * 4, 32},
                                           FormatCase{ZELVO_VIDEO_FORMAT_IYUV, 320 * 240 * 3 / 2, 12},
                                           FormatCase{ZELVO_VIDEO_FORMAT_YVU9, 320 * 240 + 2 * 80 * 60, 9},
                                           FormatCase{ZELVO_VIDEO_FORMAT_YV12, 320 * 240 * 3 / 2, 12},
                                           FormatCase{ZELVO_VIDEO_FORMAT_NV12, 320 * 240 * 3 / 2, 12},
                                           FormatCase{ZELVO_VIDEO_FORMAT_UYVY, 320 * 240 * 2, 16},
                                           FormatCase{ZELVO_VIDEO_FORMAT_YUY2, 320 * 240 * 2, 16}),
                         [](const auto &info) { return "Code" + std::to_string(info.param.code); });

TEST_F(VideoElementsTest, OwnRendererClosesOnceAfterTheLastFrame) {
  recorder_.accept = {ZELVO_VIDEO_FORMAT_RGB32};
  ASSERT_NE(Launch("clip.mp4", kOwnVideoRendererFactory, true), nullptr);
  gst_element_set_state(pipeline_, GST_STATE_PLAYING);
  g_usleep(G_USEC_PER_SEC / 2);
  {
    std::lock_guard guard(recorder_.lock);
    EXPECT_FALSE(recorder_.frame_lengths.empty());
    EXPECT_EQ(recorder_.closes, 0);
  }
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
  pipeline_ = nullptr;
  std::lock_guard guard(recorder_.lock);
  EXPECT_EQ(recorder_.closes, 1);
  EXPECT_FALSE(recorder_.frame_after_close);
  // Paced at presentation time: half a second is about a dozen frames.
  EXPECT_LT(recorder_.frame_lengths.size(), 30u);
}

TEST_F(VideoElementsTest, OwnRendererWithoutCallbacksRefusesEveryFormat) {
  ASSERT_NE(Launch("clip.mp4", kOwnVideoRendererFactory), nullptr);
  GstPad *pad = gst_element_get_static_pad(sink_, "sink");
  EXPECT_FALSE(gst_pad_is_linked(pad));
  GstCaps *caps = gst_pad_query_caps(pad, nullptr);
  EXPECT_TRUE(gst_caps_is_empty(caps));
  gst_caps_unref(caps);
  gst_object_unref(pad);
}

// A caller that refuses the decoder's own format still gets a format it
// takes: the converter upstream picks the next one offered.
TEST_F(VideoElementsTest, OwnRendererRefusalLetsUpstreamPickAnother) {
  recorder_.accept = {ZELVO_VIDEO_FORMAT_UYVY, ZELVO_VIDEO_FORMAT_RGB24};
  ASSERT_NE(Launch("clip.mp4", kOwnVideoRendererFactory, true, false), nullptr);
  ASSERT_TRUE(PlayToEnd(20));
  std::lock_guard guard(recorder_.lock);
  EXPECT_NE(std::find(recorder_.offered.begin(), recorder_.offered.end(), ZELVO_VIDEO_FORMAT_IYUV),
            recorder_.offered.end());
  ASSERT_FALSE(recorder_.frame_lengths.empty());
  const int32_t length = recorder_.frame_lengths.front();
  EXPECT_TRUE(length == 320 * 240 * 2 || length == 320 * 240 * 3) << length;
}

}  // namespace
}  // namespace zelvo
