// COwnVideoRenderer: a video sink that hands every frame, at its
// presentation time, to the caller's OwnRendererCallbacks. The caller picks
// the formats: each format offered during negotiation (caps and accept-caps
// queries) is put to OnFormat with a bitmap header describing it, and only
// the ones it accepts are answered, so a converter upstream can pick
// another. Frames reach OnFrame exactly as delivered, without a copy.
//
//   filesrc location=clip.mp4 ! decodebin ! videoconvert ! zelvoownvideorenderer
//
// (the element is registered by the library at start-up, not as a plug-in;
// OnClose is called once when the element is finalized).
#include "video/own_video_sink.h"

#include <gst/video/gstvideosink.h>

#include <mutex>
#include <string>

#include "platform/gst_ref.h"
#include "video/video_format_code.h"

namespace zelvo {
namespace {

struct COwnVideoRenderer {
  GstVideoSink parent;

  // Guards the callbacks, the user value and the last offered size, and
  // is held while OnFrame runs, so the record is never swapped under it.
  std::mutex *lock;
  const OwnRendererCallbacks *callbacks;
  uintptr_t user;
  int32_t last_width;
  int32_t last_height;
};

struct COwnVideoRendererClass {
  GstVideoSinkClass parent_class;
};

G_DEFINE_TYPE(COwnVideoRenderer, c_own_video_renderer, GST_TYPE_VIDEO_SINK)

#define OWN_VIDEO_RENDERER(object) (reinterpret_cast<COwnVideoRenderer *>(object))

GstCaps *c_own_video_renderer_get_caps(GstBaseSink *sink, GstCaps *filter);
gboolean c_own_video_renderer_query(GstBaseSink *sink, GstQuery *query);
void c_own_video_renderer_constructed(GObject *object);
GstFlowReturn c_own_video_renderer_show_frame(GstVideoSink *sink, GstBuffer *buffer);
void c_own_video_renderer_finalize(GObject *object);

void c_own_video_renderer_class_init(COwnVideoRendererClass *klass) {
  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  // Raw video in the formats a VideoFormatCode names, nothing else.
  const std::string formats =
      "video/x-raw, format = (string) " + VideoFormatCodeCapsFormats() +
      ", width = (int) [ 1, max ], height = (int) [ 1, max ], framerate = (fraction) [ 0, max ]";
  const auto caps = platform::CapsRef::Adopt(gst_caps_from_string(formats.c_str()));
  gst_element_class_add_pad_template(element_class,
                                     gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps.get()));
  gst_element_class_set_static_metadata(element_class, "Video Renderer", "Sink/Video",
                                        "Hands every video frame to the caller's callbacks", "Zelvo");
  G_OBJECT_CLASS(klass)->constructed = c_own_video_renderer_constructed;
  G_OBJECT_CLASS(klass)->finalize = c_own_video_renderer_finalize;
  GST_BASE_SINK_CLASS(klass)->get_caps = c_own_video_renderer_get_caps;
  GST_BASE_SINK_CLASS(klass)->query = c_own_video_renderer_query;
  GST_VIDEO_SINK_CLASS(klass)->show_frame = c_own_video_renderer_show_frame;
}

void c_own_video_renderer_init(COwnVideoRenderer *self) {
  self->lock = new std::mutex;
  gst_base_sink_set_sync(GST_BASE_SINK(self), TRUE);
}

bool Complete(const OwnRendererCallbacks *callbacks) {
  return callbacks && callbacks->OnClose && callbacks->OnFrame && callbacks->OnFormat;
}

// Asks the caller about one format: a structure with a single format name.
// One whose size is still open (a query before the stream is known) is
// kept without asking; the caller is asked once the size is fixed. The
// size is stored before asking, whatever the answer.
bool AskCaller(COwnVideoRenderer *self, const GstStructure *structure) {
  const GstVideoFormat format = gst_video_format_from_string(gst_structure_get_string(structure, "format"));
  int width = 0, height = 0;
  const bool sized =
      gst_structure_get_int(structure, "width", &width) && gst_structure_get_int(structure, "height", &height);
  const OwnRendererCallbacks *callbacks;
  uintptr_t user;
  {
    std::lock_guard guard(*self->lock);
    if (!Complete(self->callbacks)) return false;
    if (!sized) return true;
    self->last_width = width;
    self->last_height = height;
    callbacks = self->callbacks;
    user = self->user;
  }
  const ZelvoBitmapInfoHeader header = BitmapInfoHeaderOf(format, width, height);
  return callbacks->OnFormat(&header, VideoFormatCodeOf(format), width, height, user) != 0;
}

// --- set-up -----------------------------------------------------------------

// The template formats the caller accepts, in the template's order of
// preference (or the filter's, when upstream gives one).
GstCaps *c_own_video_renderer_get_caps(GstBaseSink *sink, GstCaps *filter) {
  auto offered = platform::CapsRef::Adopt(gst_pad_get_pad_template_caps(GST_BASE_SINK_PAD(sink)));
  if (filter)
    offered = platform::CapsRef::Adopt(gst_caps_intersect_full(filter, offered.get(), GST_CAPS_INTERSECT_FIRST));
  offered = platform::CapsRef::Adopt(gst_caps_normalize(offered.release()));
  GstCaps *accepted = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(offered.get()); ++i) {
    const GstStructure *structure = gst_caps_get_structure(offered.get(), i);
    if (AskCaller(OWN_VIDEO_RENDERER(sink), structure))
      gst_caps_append_structure_full(accepted, gst_structure_copy(structure),
                                     gst_caps_features_copy(gst_caps_get_features(offered.get(), i)));
  }
  return accepted;
}

// A format is accepted when the caller takes it (the default accept-caps
// check would look at the open formats of a caps query only).
gboolean c_own_video_renderer_query(GstBaseSink *sink, GstQuery *query) {
  if (GST_QUERY_TYPE(query) != GST_QUERY_ACCEPT_CAPS)
    return GST_BASE_SINK_CLASS(c_own_video_renderer_parent_class)->query(sink, query);
  GstCaps *caps = nullptr;
  gst_query_parse_accept_caps(query, &caps);
  const auto accepted = platform::CapsRef::Adopt(c_own_video_renderer_get_caps(sink, caps));
  gst_query_set_accept_caps_result(query,
                                   !gst_caps_is_empty(accepted.get()) && gst_caps_is_subset(caps, accepted.get()));
  return TRUE;
}

// Each frame goes to OnFrame once, when its time comes; the frame that
// prerolls a pause is not handed over early. (A construct property: it can
// only be changed once construction has set its default.)
void c_own_video_renderer_constructed(GObject *object) {
  G_OBJECT_CLASS(c_own_video_renderer_parent_class)->constructed(object);
  g_object_set(object, "show-preroll-frame", FALSE, nullptr);
}

// --- processing -------------------------------------------------------------

GstFlowReturn c_own_video_renderer_show_frame(GstVideoSink *sink, GstBuffer *buffer) {
  COwnVideoRenderer *self = OWN_VIDEO_RENDERER(sink);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_FLOW_ERROR;
  {
    std::lock_guard guard(*self->lock);
    if (Complete(self->callbacks)) self->callbacks->OnFrame(map.data, int32_t(map.size), self->user);
  }
  gst_buffer_unmap(buffer, &map);
  return GST_FLOW_OK;
}

// --- clean-up ---------------------------------------------------------------

void c_own_video_renderer_finalize(GObject *object) {
  COwnVideoRenderer *self = OWN_VIDEO_RENDERER(object);
  if (self->callbacks && self->callbacks->OnClose) self->callbacks->OnClose(self->user);
  delete self->lock;
  G_OBJECT_CLASS(c_own_video_renderer_parent_class)->finalize(object);
}

}  // namespace

GType OwnVideoRendererType() { return c_own_video_renderer_get_type(); }

void OwnVideoRendererSetCallbacks(GstElement *renderer, const OwnRendererCallbacks *callbacks, uintptr_t user) {
  COwnVideoRenderer *self = OWN_VIDEO_RENDERER(renderer);
  std::lock_guard guard(*self->lock);
  self->user = user;
  self->callbacks = callbacks;
}

void OwnVideoRendererLastSize(GstElement *renderer, int32_t *width, int32_t *height) {
  COwnVideoRenderer *self = OWN_VIDEO_RENDERER(renderer);
  std::lock_guard guard(*self->lock);
  *width = self->last_width;
  *height = self->last_height;
}

}  // namespace zelvo
