// CNullUVideoRenderer: a video sink that takes any raw video and drops each
// frame at its presentation time. A pipeline with it shows no picture but
// runs at the pace of its clock, so position, end of stream and the audio
// beside it behave as with a visible renderer.
//
//   filesrc location=clip.mp4 ! decodebin ! zelvonullvideorenderer
//
// (the element is registered by the library at start-up, not as a plug-in).
#include "video/null_video_sink.h"

#include <gst/video/gstvideosink.h>

namespace zelvo {
namespace {

struct CNullUVideoRenderer {
  GstVideoSink parent;
};

struct CNullUVideoRendererClass {
  GstVideoSinkClass parent_class;
};

G_DEFINE_TYPE(CNullUVideoRenderer, c_null_u_video_renderer, GST_TYPE_VIDEO_SINK)

// Any raw video in any memory: nothing is read, so nothing needs converting.
GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw(ANY)"));

GstFlowReturn c_null_u_video_renderer_show_frame(GstVideoSink *sink, GstBuffer *buffer);

void c_null_u_video_renderer_class_init(CNullUVideoRendererClass *klass) {
  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_set_static_metadata(element_class, "NULL Video Renderer", "Sink/Video",
                                        "Consumes video frames at their presentation time", "Zelvo");
  GST_VIDEO_SINK_CLASS(klass)->show_frame = c_null_u_video_renderer_show_frame;
}

void c_null_u_video_renderer_init(CNullUVideoRenderer *self) { gst_base_sink_set_sync(GST_BASE_SINK(self), TRUE); }

// Processing: the base class has already waited for the frame's time.
GstFlowReturn c_null_u_video_renderer_show_frame(GstVideoSink *sink, GstBuffer *buffer) { return GST_FLOW_OK; }

}  // namespace

GType NullVideoRendererType() { return c_null_u_video_renderer_get_type(); }

}  // namespace zelvo
