// zelvoaudioeffects: the audio effects filter. Raw audio passes through it
// unchanged in place until effects or sample callbacks are attached.
//
//   gst-launch-1.0 audiotestsrc ! zelvoaudioeffects ! autoaudiosink
#include "audio/time_machine.h"

#include <gst/audio/audio.h>
#include <gst/base/gstbasetransform.h>

namespace zelvo {

namespace {

struct TimeMachineElement {
  GstBaseTransform parent;
};
struct TimeMachineElementClass {
  GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(TimeMachineElement, time_machine, GST_TYPE_BASE_TRANSFORM)

GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));
GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS("audio/x-raw"));

GstFlowReturn time_machine_transform_ip(GstBaseTransform *, GstBuffer *) { return GST_FLOW_OK; }

void time_machine_class_init(TimeMachineElementClass *klass) {
  auto *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Zelvo Audio Effects", "Filter/Effect/Audio",
                                        "Applies a channel's audio effects and sample callbacks",
                                        "Lumivista developers");
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  GST_BASE_TRANSFORM_CLASS(klass)->transform_ip = time_machine_transform_ip;
}

void time_machine_init(TimeMachineElement *self) {
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}

}  // namespace

void RegisterTimeMachine() {
  gst_element_register(nullptr, kTimeMachineFactory, GST_RANK_NONE, time_machine_get_type());
}

}  // namespace zelvo
