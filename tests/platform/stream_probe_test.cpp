// The look at a file's streams before it is rendered leaves nothing behind.
// GStreamer's leaks tracer, switched on before GStreamer starts, counts the
// stream lists alive after each look: a list kept once per channel is a few
// KiB (the codec headers with it) that a long-running host never gets back.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/stream_selection.h"
#include "support/test_env.h"

namespace {

// Before main, so that GStreamer starts with the tracer whoever starts it.
const bool kTracerSet = setenv("GST_TRACERS", "leaks(filters=\"GstStreamCollection\")", 1) == 0;

GstTracer *LeaksTracer() {
  GList *tracers = gst_tracing_get_active_tracers();
  GstTracer *found = nullptr;
  for (GList *l = tracers; l; l = l->next)
    if (!found && g_str_has_prefix(GST_OBJECT_NAME(l->data), "leaks")) found = GST_TRACER(gst_object_ref(l->data));
  g_list_free_full(tracers, gst_object_unref);
  return found;
}

guint LiveStreamLists(GstTracer *tracer) {
  GstStructure *info = nullptr;
  g_signal_emit_by_name(tracer, "get-live-objects", &info);
  if (!info) return 0;
  const GValue *list = gst_structure_get_value(info, "live-objects-list");
  const guint count = list ? gst_value_list_get_size(list) : 0;
  gst_structure_free(info);
  return count;
}

TEST(StreamProbe, LeavesNoStreamListBehind) {
  ASSERT_TRUE(kTracerSet);
  gst_init(nullptr, nullptr);
  GstTracer *tracer = LeaksTracer();
  ASSERT_NE(tracer, nullptr) << "GStreamer's leaks tracer is not installed";
  // Containers whose demuxer lists its streams itself and ones whose list
  // the parser makes up.
  const struct {
    const char *file;
    bool alternatives;
  } cases[] = {{"clip.mp4", false}, {"multi_audio.mkv", true}, {"clip.webm", false}, {"pcm_s16_6ch.wav", false}};
  for (const auto &c : cases) {
    for (int look = 0; look < 8; ++look) {
      EXPECT_EQ(zelvo::platform::HasAlternativeStreams(zelvo::test::MediaPath(c.file)), c.alternatives) << c.file;
      ASSERT_EQ(LiveStreamLists(tracer), 0u) << c.file << ", look " << look;
    }
  }
  gst_object_unref(tracer);
}

}  // namespace
