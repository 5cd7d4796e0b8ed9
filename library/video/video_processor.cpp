// zelvovideoprocessor: raw video passes through in place; frame-processing
// callbacks attach here.
//
//   gst-launch-1.0 videotestsrc ! zelvovideoprocessor ! autovideosink
#include "video/video_processor.h"

#include <gst/base/gstbasetransform.h>

namespace zelvo {

namespace {

struct VideoProcessorElement {
  GstBaseTransform parent;
};
struct VideoProcessorElementClass {
  GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(VideoProcessorElement, video_processor, GST_TYPE_BASE_TRANSFORM)

GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw"));
GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw"));

GstFlowReturn video_processor_transform_ip(GstBaseTransform *, GstBuffer *) { return GST_FLOW_OK; }

void video_processor_class_init(VideoProcessorElementClass *klass) {
  auto *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Video Processor", "Filter/Video",
                                        "Runs a channel's frame-processing callbacks",
                                        "Lumivista developers");
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  GST_BASE_TRANSFORM_CLASS(klass)->transform_ip = video_processor_transform_ip;
}

void video_processor_init(VideoProcessorElement *self) {
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}

}  // namespace

void RegisterVideoProcessor() {
  gst_element_register(nullptr, kVideoProcessorFactory, GST_RANK_NONE, video_processor_get_type());
}

}  // namespace zelvo
