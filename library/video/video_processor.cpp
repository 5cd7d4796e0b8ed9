// zelvovideoprocessor: raw video in one of the VideoFormatCode formats
// passes through in place; every frame goes to the registered
// frame-processing callbacks, newest first, which may change its pixels.
// Frames keep their time stamps. With no callback registered the element
// is in passthrough and never touches a buffer.
//
//   gst-launch-1.0 videotestsrc ! zelvovideoprocessor ! autovideosink
#include "video/video_processor.h"

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gst_ref.h"
#include "video/video_format_code.h"

namespace zelvo {

namespace {

struct DvpEntry {
  DvpCallback callback;
  uintptr_t user;
  uint32_t id;
};

struct VideoProcessorElement {
  GstBaseTransform parent;

  // Guards entries, format and the passthrough switch; held while the
  // callbacks run, so a removed callback is never running once removal
  // returns.
  std::mutex *lock;
  std::vector<DvpEntry> *entries;  // newest first
  VideoFormatCode format;          // of the negotiated input
  uint32_t next_id;                // only the application thread registers
};
struct VideoProcessorElementClass {
  GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(VideoProcessorElement, video_processor, GST_TYPE_BASE_TRANSFORM)

#define VIDEO_PROCESSOR(object) (reinterpret_cast<VideoProcessorElement *>(object))

bool IsVideoProcessor(GstElement *element) {
  return element && G_TYPE_CHECK_INSTANCE_TYPE(element, video_processor_get_type());
}

gboolean video_processor_set_caps(GstBaseTransform *transform, GstCaps *incaps, GstCaps *) {
  GstVideoInfo info;
  if (!gst_video_info_from_caps(&info, incaps)) return FALSE;
  const VideoFormatCode code = VideoFormatCodeOf(GST_VIDEO_INFO_FORMAT(&info));
  if (code == 0) return FALSE;
  auto *self = VIDEO_PROCESSOR(transform);
  std::lock_guard hold(*self->lock);
  self->format = code;
  return TRUE;
}

GstFlowReturn video_processor_transform_ip(GstBaseTransform *transform, GstBuffer *buffer) {
  auto *self = VIDEO_PROCESSOR(transform);
  std::lock_guard hold(*self->lock);
  if (self->entries->empty()) return GST_FLOW_OK;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_FLOW_ERROR;
  for (const DvpEntry &entry : *self->entries)
    entry.callback(entry.id, 0, map.data, uint32_t(map.size), uint32_t(self->format), 0, 0, entry.user);
  gst_buffer_unmap(buffer, &map);
  return GST_FLOW_OK;
}

// Called with the lock held: frames are only written to while someone
// listens.
void UpdatePassthrough(VideoProcessorElement *self) {
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), self->entries->empty());
}

void video_processor_finalize(GObject *object) {
  auto *self = VIDEO_PROCESSOR(object);
  delete self->entries;
  delete self->lock;
  G_OBJECT_CLASS(video_processor_parent_class)->finalize(object);
}

void video_processor_class_init(VideoProcessorElementClass *klass) {
  auto *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Video Processor", "Filter/Video",
                                        "Runs a channel's frame-processing callbacks", "Lumivista developers");
  const std::string formats = "video/x-raw, format = (string) " + VideoFormatCodeCapsFormats();
  const auto caps = platform::CapsRef::Adopt(gst_caps_from_string(formats.c_str()));
  gst_element_class_add_pad_template(element_class,
                                     gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps.get()));
  gst_element_class_add_pad_template(element_class,
                                     gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps.get()));
  G_OBJECT_CLASS(klass)->finalize = video_processor_finalize;
  auto *transform_class = GST_BASE_TRANSFORM_CLASS(klass);
  transform_class->set_caps = video_processor_set_caps;
  transform_class->transform_ip = video_processor_transform_ip;
  transform_class->transform_ip_on_passthrough = FALSE;
}

void video_processor_init(VideoProcessorElement *self) {
  self->lock = new std::mutex;
  self->entries = new std::vector<DvpEntry>;
  self->format = 0;
  self->next_id = kFirstDvpId;
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
}

}  // namespace

void RegisterVideoProcessor() {
  gst_element_register(nullptr, kVideoProcessorFactory, GST_RANK_NONE, video_processor_get_type());
}

uint32_t VideoProcessorAdd(GstElement *processor, DvpCallback callback, uintptr_t user) {
  if (!callback || !IsVideoProcessor(processor)) return 0;
  auto *self = VIDEO_PROCESSOR(processor);
  const uint32_t id = self->next_id++;
  std::lock_guard hold(*self->lock);
  self->entries->insert(self->entries->begin(), DvpEntry{callback, user, id});
  UpdatePassthrough(self);
  return id;
}

bool VideoProcessorRemove(GstElement *processor, uint32_t id) {
  if (id == 0 || !IsVideoProcessor(processor)) return false;
  auto *self = VIDEO_PROCESSOR(processor);
  std::lock_guard hold(*self->lock);
  auto found = std::find_if(self->entries->begin(), self->entries->end(),
                            [id](const DvpEntry &entry) { return entry.id == id; });
  if (found == self->entries->end()) return false;
  self->entries->erase(found);
  UpdatePassthrough(self);
  return true;
}

}  // namespace zelvo
