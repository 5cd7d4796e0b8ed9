// zelvoscaler: scales raw video to the size a window shows it at and
// converts its colours to what the window's sink takes. The picture is
// scaled first, in the decoder's format, and its colours converted once at
// the size on screen: a 1080p stream in a 960x540 window converts a
// quarter of the pixels. With "add-borders" the picture keeps its shape
// inside the output, with black borders; otherwise it fills it.
//
// The scalers of one graph share their frames (scaled_frames.h): windows
// of the same size showing the same frame convert it once, and the others
// pass on that frame. They find each other's ScaledFrames through a
// context the first of them leaves in the graph.
//
//   videotestsrc ! tee name=t
//     t. ! queue ! zelvoscaler ! ximagesink
//     t. ! queue ! zelvoscaler ! ximagesink
//
// (the element is registered by the library at start-up, not as a plug-in).
#include "video/shared_scaler.h"

#include <gst/video/gstvideofilter.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/gst_ref.h"
#include "video/scaled_frames.h"

namespace zelvo {
namespace {

using platform::BufferRef;
using FramesHandle = std::shared_ptr<ScaledFrames>;

// The context carrying a graph's ScaledFrames, in its field "frames".
constexpr char kFramesContext[] = "zelvo.scaled-frames";

FramesHandle *CopyHandle(FramesHandle *handle) { return new FramesHandle(*handle); }
void FreeHandle(FramesHandle *handle) { delete handle; }

GType FramesHandleType() {
  static GType type =
      g_boxed_type_register_static("ZelvoScaledFrames", GBoxedCopyFunc(CopyHandle), GBoxedFreeFunc(FreeHandle));
  return type;
}

// What one element converts with, made when the caps are set. Streaming
// thread only, apart from `size_lock`'s fields and the counter.
struct Scaler {
  // size_lock guards width and height: set by the application, read when
  // the output is negotiated.
  std::mutex size_lock;
  int32_t width = 0, height = 0;
  bool borders = false;                  // set before the element starts
  std::atomic<uint64_t> conversions{0};  // frames this element made itself

  FramesHandle offered;  // the graph's frames, from its context
  FramesHandle frames;   // those taken part in while started
  platform::CapsRef input_caps, output_caps;
  GstVideoConverter *scale = nullptr;    // to the output's size
  GstVideoConverter *convert = nullptr;  // to the output's format
  BufferRef middle;                      // scaled, not yet converted
  GstBuffer *taken = nullptr;            // the output another scaler made

  ~Scaler() { Reset(); }
  void Reset() {
    if (scale) gst_video_converter_free(std::exchange(scale, nullptr));
    if (convert) gst_video_converter_free(std::exchange(convert, nullptr));
    middle.reset();
    taken = nullptr;
  }
};

struct SharedScaler {
  GstVideoFilter parent;
  Scaler *scaler;
};
struct SharedScalerClass {
  GstVideoFilterClass parent_class;
};

G_DEFINE_TYPE(SharedScaler, shared_scaler, GST_TYPE_VIDEO_FILTER)

Scaler &Of(gpointer element) { return *reinterpret_cast<SharedScaler *>(element)->scaler; }

enum { kPropAddBorders = 1, kPropConversions };

GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE(GST_VIDEO_FORMATS_ALL)));
GstStaticPadTemplate src_template = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE(GST_VIDEO_FORMATS_ALL)));

// --- properties ------------------------------------------------------------

void shared_scaler_set_property(GObject *object, guint id, const GValue *value, GParamSpec *spec) {
  if (id == kPropAddBorders)
    Of(object).borders = g_value_get_boolean(value);
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

void shared_scaler_get_property(GObject *object, guint id, GValue *value, GParamSpec *spec) {
  if (id == kPropAddBorders)
    g_value_set_boolean(value, Of(object).borders);
  else if (id == kPropConversions)
    g_value_set_uint64(value, Of(object).conversions.load());
  else
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
}

// --- finding the graph's frames ---------------------------------------------

void shared_scaler_set_context(GstElement *element, GstContext *context) {
  if (g_strcmp0(gst_context_get_context_type(context), kFramesContext) == 0) {
    const GValue *value = gst_structure_get_value(gst_context_get_structure(context), "frames");
    if (value && G_VALUE_HOLDS(value, FramesHandleType()) && !Of(element).offered)
      Of(element).offered = *static_cast<FramesHandle *>(g_value_get_boxed(value));
  }
  GST_ELEMENT_CLASS(shared_scaler_parent_class)->set_context(element, context);
}

// Asks the graph for its frames; the first scaler to ask makes them and
// leaves them in the graph for the others (a bin keeps a context it saw
// posted and answers later requests with it).
void FindFrames(GstElement *element) {
  gst_element_post_message(element, gst_message_new_need_context(GST_OBJECT(element), kFramesContext));
  if (Of(element).offered) return;
  FramesHandle made = std::make_shared<ScaledFrames>();
  GstContext *context = gst_context_new(kFramesContext, TRUE);
  gst_structure_set(gst_context_writable_structure(context), "frames", FramesHandleType(), &made, nullptr);
  gst_element_set_context(element, context);
  gst_element_post_message(element, gst_message_new_have_context(GST_OBJECT(element), context));
}

gboolean shared_scaler_start(GstBaseTransform *transform) {
  Scaler &scaler = Of(transform);
  if (!scaler.offered) FindFrames(GST_ELEMENT(transform));
  scaler.frames = scaler.offered;
  scaler.frames->Join(&scaler);
  return TRUE;
}

gboolean shared_scaler_stop(GstBaseTransform *transform) {
  Scaler &scaler = Of(transform);
  if (scaler.frames) std::exchange(scaler.frames, nullptr)->Leave(&scaler);
  scaler.Reset();
  return TRUE;
}

gboolean shared_scaler_sink_event(GstBaseTransform *transform, GstEvent *event) {
  if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP && Of(transform).frames) Of(transform).frames->Clear();
  return GST_BASE_TRANSFORM_CLASS(shared_scaler_parent_class)->sink_event(transform, event);
}

// --- negotiation ------------------------------------------------------------

// Any size and format on the other side, in system memory.
GstCaps *shared_scaler_transform_caps(GstBaseTransform *, GstPadDirection, GstCaps *caps, GstCaps *filter) {
  GstCaps *result = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    if (!gst_caps_features_is_equal(gst_caps_get_features(caps, i), GST_CAPS_FEATURES_MEMORY_SYSTEM_MEMORY)) continue;
    GstStructure *structure = gst_structure_copy(gst_caps_get_structure(caps, i));
    gst_structure_set(structure, "width", GST_TYPE_INT_RANGE, 1, G_MAXINT, "height", GST_TYPE_INT_RANGE, 1, G_MAXINT,
                      nullptr);
    if (gst_structure_has_field(structure, "pixel-aspect-ratio"))
      gst_structure_set(structure, "pixel-aspect-ratio", GST_TYPE_FRACTION_RANGE, 1, G_MAXINT, G_MAXINT, 1, nullptr);
    gst_structure_remove_fields(structure, "format", "colorimetry", "chroma-site", nullptr);
    result = gst_caps_merge_structure(result, structure);
  }
  if (filter) {
    GstCaps *filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
    gst_caps_unref(result);
    result = filtered;
  }
  return result;
}

// The output: the size asked for with square pixels, else the input's
// size and pixel shape; the input's format where the sink takes it.
GstCaps *shared_scaler_fixate_caps(GstBaseTransform *transform, GstPadDirection direction, GstCaps *caps,
                                   GstCaps *othercaps) {
  othercaps = gst_caps_make_writable(gst_caps_truncate(othercaps));
  GstVideoInfo input;
  if (direction == GST_PAD_SINK && gst_video_info_from_caps(&input, caps)) {
    Scaler &scaler = Of(transform);
    int32_t width = input.width, height = input.height, par_n = input.par_n, par_d = input.par_d;
    {
      std::lock_guard hold(scaler.size_lock);
      if (scaler.width > 0 && scaler.height > 0) {
        width = scaler.width;
        height = scaler.height;
        par_n = par_d = 1;
      }
    }
    GstStructure *structure = gst_caps_get_structure(othercaps, 0);
    gst_structure_fixate_field_nearest_int(structure, "width", width);
    gst_structure_fixate_field_nearest_int(structure, "height", height);
    if (gst_structure_has_field(structure, "pixel-aspect-ratio"))
      gst_structure_fixate_field_nearest_fraction(structure, "pixel-aspect-ratio", par_n, par_d);
    gst_structure_fixate_field_string(structure, "format", GST_VIDEO_INFO_NAME(&input));
  }
  return gst_caps_fixate(othercaps);
}

GstStructure *ScaleOptions(const FitRect &picture) {
  // Bilinear, as the stock scaler does by default: two taps each way.
  return gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
                           GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_RESAMPLER_OPT_MAX_TAPS, G_TYPE_INT, 2,
                           GST_VIDEO_CONVERTER_OPT_DEST_X, G_TYPE_INT, picture.x, GST_VIDEO_CONVERTER_OPT_DEST_Y,
                           G_TYPE_INT, picture.y, GST_VIDEO_CONVERTER_OPT_DEST_WIDTH, G_TYPE_INT, picture.width,
                           GST_VIDEO_CONVERTER_OPT_DEST_HEIGHT, G_TYPE_INT, picture.height,
                           GST_VIDEO_CONVERTER_OPT_FILL_BORDER, G_TYPE_BOOLEAN, TRUE, nullptr);
}

gboolean shared_scaler_set_info(GstVideoFilter *filter, GstCaps *incaps, GstVideoInfo *in, GstCaps *outcaps,
                                GstVideoInfo *out) {
  Scaler &scaler = Of(filter);
  scaler.Reset();
  scaler.input_caps = platform::CapsRef::Share(incaps);
  scaler.output_caps = platform::CapsRef::Share(outcaps);
  if (scaler.frames) scaler.frames->SetOutput(&scaler, outcaps, scaler.borders);
  FitRect picture{0, 0, out->width, out->height};
  if (scaler.borders)
    picture = LetterBox(int64_t(in->width) * in->par_n * out->par_d, int64_t(in->height) * in->par_d * out->par_n,
                        out->width, out->height);
  const bool resize = in->width != out->width || in->height != out->height || picture.width != out->width ||
                      picture.height != out->height;
  const bool recolour = GST_VIDEO_INFO_FORMAT(in) != GST_VIDEO_INFO_FORMAT(out) ||
                        !gst_video_colorimetry_is_equal(&in->colorimetry, &out->colorimetry);
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(filter), !resize && !recolour);
  if (resize && recolour) {
    // Scaled in the input's format and colours, then converted at the
    // output's size.
    GstVideoInfo middle;
    gst_video_info_set_interlaced_format(&middle, GST_VIDEO_INFO_FORMAT(in), GST_VIDEO_INFO_INTERLACE_MODE(in),
                                         out->width, out->height);
    middle.colorimetry = in->colorimetry;
    middle.chroma_site = in->chroma_site;
    middle.par_n = out->par_n;
    middle.par_d = out->par_d;
    middle.fps_n = in->fps_n;
    middle.fps_d = in->fps_d;
    scaler.scale = gst_video_converter_new(in, &middle, ScaleOptions(picture));
    scaler.convert = gst_video_converter_new(&middle, out, nullptr);
    scaler.middle = BufferRef::Adopt(gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&middle), nullptr));
    return scaler.scale && scaler.convert && scaler.middle;
  }
  if (resize)
    scaler.scale = gst_video_converter_new(in, out, ScaleOptions(picture));
  else if (recolour)
    scaler.convert = gst_video_converter_new(in, out, nullptr);
  return !(resize || recolour) || scaler.scale || scaler.convert;
}

// --- processing -------------------------------------------------------------

// Scales and converts one frame with the converters set up for the caps.
GstFlowReturn shared_scaler_transform_frame(GstVideoFilter *filter, GstVideoFrame *in, GstVideoFrame *out) {
  Scaler &scaler = Of(filter);
  if (scaler.scale && scaler.convert) {
    GstVideoFrame middle;
    if (!gst_video_frame_map(&middle, gst_video_converter_get_out_info(scaler.scale), scaler.middle.get(),
                             GstMapFlags(GST_MAP_READWRITE)))
      return GST_FLOW_ERROR;
    gst_video_converter_frame(scaler.scale, in, &middle);
    gst_video_converter_frame(scaler.convert, &middle, out);
    gst_video_frame_unmap(&middle);
  } else {
    gst_video_converter_frame(scaler.scale ? scaler.scale : scaler.convert, in, out);
  }
  ++scaler.conversions;
  return GST_FLOW_OK;
}

ScaledFrames::Key KeyOf(Scaler &scaler, GstBuffer *input) {
  return {input, scaler.input_caps.get(), scaler.output_caps.get(), scaler.borders};
}

// A frame another window's scaler made for the same input, size and format
// is taken as it is; otherwise a new buffer is prepared for this one to make.
GstFlowReturn shared_scaler_prepare_output_buffer(GstBaseTransform *transform, GstBuffer *input, GstBuffer **output) {
  Scaler &scaler = Of(transform);
  if (!gst_base_transform_is_passthrough(transform) && scaler.frames) {
    if (BufferRef made = scaler.frames->Find(KeyOf(scaler, input))) {
      *output = scaler.taken = made.release();
      return GST_FLOW_OK;
    }
  }
  const GstFlowReturn result =
      GST_BASE_TRANSFORM_CLASS(shared_scaler_parent_class)->prepare_output_buffer(transform, input, output);
  if (result != GST_FLOW_OK && scaler.frames) scaler.frames->Abandon(KeyOf(scaler, input));
  return result;
}

GstFlowReturn shared_scaler_transform(GstBaseTransform *transform, GstBuffer *input, GstBuffer *output) {
  Scaler &scaler = Of(transform);
  if (output == std::exchange(scaler.taken, nullptr)) return GST_FLOW_OK;
  const GstFlowReturn result =
      GST_BASE_TRANSFORM_CLASS(shared_scaler_parent_class)->transform(transform, input, output);
  if (scaler.frames) {
    if (result == GST_FLOW_OK)
      scaler.frames->Publish(KeyOf(scaler, input), output);
    else
      scaler.frames->Abandon(KeyOf(scaler, input));
  }
  return result;
}

// Metadata about the picture's memory, size or colours describes the input
// only; the rest goes on with the frame.
gboolean shared_scaler_transform_meta(GstBaseTransform *, GstBuffer *, GstMeta *meta, GstBuffer *) {
  const gchar *const *tags = gst_meta_api_type_get_tags(meta->info->api);
  for (; tags && *tags; ++tags)
    if (g_strcmp0(*tags, GST_META_TAG_VIDEO_STR) != 0 && g_strcmp0(*tags, GST_META_TAG_VIDEO_ORIENTATION_STR) != 0)
      return FALSE;
  return TRUE;
}

// --- set-up and clean-up ----------------------------------------------------

void shared_scaler_finalize(GObject *object) {
  delete reinterpret_cast<SharedScaler *>(object)->scaler;
  G_OBJECT_CLASS(shared_scaler_parent_class)->finalize(object);
}

void shared_scaler_class_init(SharedScalerClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = shared_scaler_set_property;
  object_class->get_property = shared_scaler_get_property;
  object_class->finalize = shared_scaler_finalize;
  g_object_class_install_property(
      object_class, kPropAddBorders,
      g_param_spec_boolean("add-borders", "Add borders", "Keep the picture's shape, with black borders", FALSE,
                           GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object_class, kPropConversions,
      g_param_spec_uint64("conversions", "Conversions", "Frames this element scaled and converted itself", 0,
                          G_MAXUINT64, 0, GParamFlags(G_PARAM_READABLE | G_PARAM_STATIC_STRINGS)));

  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  gst_element_class_set_static_metadata(element_class, "Shared scaler", "Filter/Converter/Video/Scaler",
                                        "Scales and converts video once per size for all windows of a graph", "Zelvo");
  element_class->set_context = shared_scaler_set_context;

  GstBaseTransformClass *transform_class = GST_BASE_TRANSFORM_CLASS(klass);
  transform_class->start = shared_scaler_start;
  transform_class->stop = shared_scaler_stop;
  transform_class->sink_event = shared_scaler_sink_event;
  transform_class->transform_caps = shared_scaler_transform_caps;
  transform_class->fixate_caps = shared_scaler_fixate_caps;
  transform_class->prepare_output_buffer = shared_scaler_prepare_output_buffer;
  transform_class->transform = shared_scaler_transform;
  transform_class->transform_meta = shared_scaler_transform_meta;
  transform_class->passthrough_on_same_caps = FALSE;

  GST_VIDEO_FILTER_CLASS(klass)->set_info = shared_scaler_set_info;
  GST_VIDEO_FILTER_CLASS(klass)->transform_frame = shared_scaler_transform_frame;
}

void shared_scaler_init(SharedScaler *self) {
  self->scaler = new Scaler;
  gst_base_transform_set_qos_enabled(GST_BASE_TRANSFORM(self), TRUE);
}

}  // namespace

GType SharedScalerType() { return shared_scaler_get_type(); }

void SharedScalerSetSize(GstElement *element, int32_t width, int32_t height) {
  if (!element || !G_TYPE_CHECK_INSTANCE_TYPE(element, SharedScalerType())) return;
  Scaler &scaler = Of(element);
  {
    std::lock_guard hold(scaler.size_lock);
    scaler.width = width;
    scaler.height = height;
  }
  gst_base_transform_reconfigure_src(GST_BASE_TRANSFORM(element));
}

FitRect LetterBox(int64_t shape_w, int64_t shape_h, int32_t width, int32_t height) {
  if (shape_w <= 0 || shape_h <= 0 || width <= 0 || height <= 0) return {0, 0, width, height};
  int64_t w = width, h = height;
  if (w * shape_h > h * shape_w)
    w = std::max<int64_t>(1, h * shape_w / shape_h);
  else
    h = std::max<int64_t>(1, w * shape_h / shape_w);
  return {int32_t((width - w) / 2), int32_t((height - h) / 2), int32_t(w), int32_t(h)};
}

}  // namespace zelvo
