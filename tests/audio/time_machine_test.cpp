// The effects element on its own, in a small pipeline of its own: the
// formats it takes, and a format change in the middle of the stream
// reaching the effects.
#include "audio/time_machine.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>

#include "audio/effect_chain.h"
#include "audio/test_signals.h"
#include "zelvo.h"

namespace {

using zelvo::test::kRate;
using zelvo::test::Ms;

// The library is initialised once before the suite's first test and freed after its last, so both
// tests share one initialisation.
class EffectsElement : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(Zelvo_Init(0), 1u); }
  static void TearDownTestSuite() { Zelvo_Free(); }
};

TEST_F(EffectsElement, TakesIntegerAndFloatPcmOfOneToEightChannels) {
  GstElement *element = gst_element_factory_make(zelvo::kTimeMachineFactory, nullptr);
  ASSERT_NE(element, nullptr);
  // gst_element_get_static_pad returns a new reference, which is released after the loop.
  GstPad *sink = gst_element_get_static_pad(element, "sink");
  const struct {
    const char *format;
    int channels;
    bool accepted;
  } cases[] = {{"U8", 1, true},     {"S16LE", 2, true},  {"S24LE", 6, true},     {"S32LE", 8, true}, {"F32LE", 2, true},
               {"S16LE", 9, false}, {"F64LE", 2, false}, {"S24_32LE", 2, false}, {"S16BE", 2, false}};
  for (const auto &k : cases) {
    GstCaps *caps =
        gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, k.format, "rate", G_TYPE_INT, 48000, "channels",
                            G_TYPE_INT, k.channels, "layout", G_TYPE_STRING, "interleaved", nullptr);
    // The accept-caps query returns a gboolean, compared against FALSE so any nonzero answer
    // counts as accepted.
    EXPECT_EQ(gst_pad_query_accept_caps(sink, caps) != FALSE, k.accepted) << k.format << " " << k.channels;
    gst_caps_unref(caps);
  }
  gst_object_unref(sink);
  gst_object_unref(element);
}

// A stream first runs as 16-bit stereo and then switches to float mono. The 1 ms echo is added in
// between, so its delay must be counted in frames of the new format for the impulse to land at
// index 48.
TEST_F(EffectsElement, FormatChangesReachTheEffects) {
  // sync=false lets appsink hand buffers over without waiting on the clock.
  GstElement *pipeline = gst_parse_launch(
      "appsrc name=in format=time ! zelvoaudioeffects name=effects ! appsink name=out sync=false", nullptr);
  ASSERT_NE(pipeline, nullptr);
  GstElement *in = gst_bin_get_by_name(GST_BIN(pipeline), "in");
  GstElement *effects = gst_bin_get_by_name(GST_BIN(pipeline), "effects");
  GstElement *out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // Pushes `frames` of silence with an impulse of 0.5 at frame 0, in the
  // given format; returns the buffer that comes out.
  auto push = [&](const char *format, int channels, size_t frames, int bytes) {
    // New caps are set before each buffer, so a changed format reaches the element ahead of the
    // data it describes.
    GstCaps *caps =
        gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format, "rate", G_TYPE_INT, kRate, "channels",
                            G_TYPE_INT, channels, "layout", G_TYPE_STRING, "interleaved", nullptr);
    gst_app_src_set_caps(GST_APP_SRC(in), caps);
    gst_caps_unref(caps);
    // Both calls give 800 bytes (200 × 2 × 2 and 200 × 1 × 4), so only the format changes how the
    // same size is read.
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, frames * size_t(channels * bytes), nullptr);
    gst_buffer_memset(buffer, 0, 0, gst_buffer_get_size(buffer));
    if (bytes == 4) {
      const float half = 0.5f;
      gst_buffer_fill(buffer, 0, &half, 4);
    } else {
      const int16_t half = 16384;
      gst_buffer_fill(buffer, 0, &half, 2);
    }
    gst_app_src_push_buffer(GST_APP_SRC(in), buffer);
    // Returns null if no sample arrives within 5 s; the callers assert against that.
    return gst_app_sink_try_pull_sample(GST_APP_SINK(out), 5 * GST_SECOND);
  };
  // This first buffer passes through before any effect exists and sets the element's first format.
  GstSample *first = push("S16LE", 2, 200, 2);
  ASSERT_NE(first, nullptr);
  gst_sample_unref(first);
  zelvo::EffectChain *chain = zelvo::TimeMachineChain(effects, false);
  ASSERT_NE(chain, nullptr);
  const uint32_t echo = chain->AddEffect(ZELVO_FX_ECHO);
  const ZelvoFxEcho params{100, 0, 1, 1, 0};  // only the echo, 1 ms late
  chain->SetParameters(echo, &params);
  GstSample *second = push("F32LE", 1, 200, 4);
  ASSERT_NE(second, nullptr);
  GstMapInfo map;
  GstBuffer *buffer = gst_sample_get_buffer(second);
  ASSERT_TRUE(gst_buffer_map(buffer, &map, GST_MAP_READ));
  ASSERT_EQ(map.size, 200u * 4);
  const auto *samples = reinterpret_cast<const float *>(map.data);
  // The dry impulse at frame 0 is gone, since the parameters keep only the echo.
  EXPECT_EQ(samples[0], 0.0f);
  EXPECT_EQ(samples[Ms(1)], 0.5f);  // 48 mono float frames later, not 48 stereo 16-bit ones
  // The mapping is released before the sample that owns the buffer is unreffed.
  gst_buffer_unmap(buffer, &map);
  gst_sample_unref(second);
  // The pipeline is set to NULL before the element references taken from the bin are released.
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(in);
  gst_object_unref(effects);
  gst_object_unref(out);
  gst_object_unref(pipeline);
}

}  // namespace
