// ZelvoBalance: balance for any channel layout. Each channel is put on a
// side by its speaker position (the front, rear, side, top, wide and
// surround lefts on the left, their rights on the right); centre and LFE
// channels belong to no side and are never scaled. A stereo stream without
// positions counts as left, right. Streams keep their channels: samples are
// scaled in place, and at panorama 0 nothing is touched.
//
// A mono stream has no side to lower. It stays mono while the balance is
// centred; once the balance leaves the centre the stage renegotiates and
// sends it on as left and right, one of them lowered.
//
//   ... ! audioconvert ! <ZelvoBalance panorama=-0.5> ! pulsesink
#include "audio/balance_stage.h"

#include <gst/audio/audio.h>
#include <gst/base/gstbasetransform.h>

#include <algorithm>
#include <cstdint>

#include "platform/gst_ref.h"

namespace zelvo {
namespace {

// The sample formats the stage scales, in the machine's byte order.
#define BALANCE_SAMPLE_FORMATS \
  "{ " GST_AUDIO_NE(S16) ", " GST_AUDIO_NE(S32) ", " GST_AUDIO_NE(F32) ", " GST_AUDIO_NE(F64) " }"

enum Side : uint8_t { kNoSide, kLeft, kRight };
constexpr int kMaxChannels = 64;
constexpr guint64 kStereoMask =
    (1ull << GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT) | (1ull << GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT);

// Scales interleaved samples in place; a gain of 1 leaves its channel alone.
using ScaleFn = void (*)(void *samples, size_t count, int channels, const float *gains);
// Writes each mono sample as a left and a right sample.
using UpmixFn = void (*)(const void *in, void *out, size_t frames, const float *gains);

struct BalanceStage {
  GstBaseTransform parent;
  // Set by set_caps on the streaming thread before the buffers of a format.
  Side sides[kMaxChannels];  // of the output's channels
  int channels;              // of the output
  int bytes_per_sample;
  ScaleFn scale;
  UpmixFn upmix;  // set when a mono input leaves as stereo
  // Guarded by the object lock: the property as last set.
  float panorama;
};

struct BalanceStageClass {
  GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(BalanceStage, zelvo_balance, GST_TYPE_BASE_TRANSFORM)

enum { kPropPanorama = 1 };

float Panorama(BalanceStage *self) {
  GST_OBJECT_LOCK(self);
  const float panorama = self->panorama;
  GST_OBJECT_UNLOCK(self);
  return panorama;
}

// --- properties --------------------------------------------------------------

void SetProperty(GObject *object, guint id, const GValue *value, GParamSpec *spec) {
  auto *self = reinterpret_cast<BalanceStage *>(object);
  if (id != kPropPanorama) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  const float panorama = g_value_get_float(value);
  GST_OBJECT_LOCK(self);
  const bool centred_before = self->panorama == 0.0f;
  self->panorama = panorama;
  GST_OBJECT_UNLOCK(self);
  // Leaving or reaching the centre changes what a mono stream becomes.
  if (centred_before != (panorama == 0.0f)) gst_base_transform_reconfigure_src(GST_BASE_TRANSFORM(self));
}

void GetProperty(GObject *object, guint id, GValue *value, GParamSpec *spec) {
  if (id != kPropPanorama) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  g_value_set_float(value, Panorama(reinterpret_cast<BalanceStage *>(object)));
}

// --- formats -----------------------------------------------------------------

// Every structure of `caps` with `from` channels once more with `to`
// channels (and the stereo positions when `to` is 2).
GstCaps *WithChannels(GstCaps *caps, int from, int to) {
  GstCaps *result = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure *s = gst_caps_get_structure(caps, i);
    int channels = 0;
    if (!gst_structure_get_int(s, "channels", &channels) || channels != from) continue;
    GstStructure *changed = gst_structure_copy(s);
    gst_structure_set(changed, "channels", G_TYPE_INT, to, nullptr);
    if (to == 2)
      gst_structure_set(changed, "channel-mask", GST_TYPE_BITMASK, kStereoMask, nullptr);
    else
      gst_structure_remove_field(changed, "channel-mask");
    gst_caps_append_structure(result, changed);
  }
  return result;
}

GstCaps *TransformCaps(GstBaseTransform *transform, GstPadDirection direction, GstCaps *caps, GstCaps *filter) {
  auto *self = reinterpret_cast<BalanceStage *>(transform);
  GstCaps *result;
  if (Panorama(self) == 0.0f) {
    result = gst_caps_ref(caps);
  } else if (direction == GST_PAD_SINK) {
    // Out of the input: a mono input leaves as stereo, the rest as it is.
    GstCaps *stereo = WithChannels(caps, 1, 2);
    result = gst_caps_copy(caps);
    for (guint i = gst_caps_get_size(result); i-- > 0;) {
      int channels = 0;
      if (gst_structure_get_int(gst_caps_get_structure(result, i), "channels", &channels) && channels == 1)
        gst_caps_remove_structure(result, i);
    }
    result = gst_caps_merge(stereo, result);
  } else {
    // Into the output: a stereo output may also come from mono.
    result = gst_caps_merge(gst_caps_ref(caps), WithChannels(caps, 2, 1));
  }
  if (!filter) return result;
  const platform::CapsRef unfiltered = platform::CapsRef::Adopt(result);
  return gst_caps_intersect_full(filter, unfiltered.get(), GST_CAPS_INTERSECT_FIRST);
}

gboolean GetUnitSize(GstBaseTransform *, GstCaps *caps, gsize *size) {
  GstAudioInfo info;
  if (!gst_audio_info_from_caps(&info, caps)) return FALSE;
  *size = gsize(GST_AUDIO_INFO_BPF(&info));
  return TRUE;
}

// --- set-up ------------------------------------------------------------------

Side SideOf(GstAudioChannelPosition position) {
  switch (position) {
    case GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_REAR_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case GST_AUDIO_CHANNEL_POSITION_SIDE_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_REAR_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_WIDE_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_SURROUND_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_SIDE_LEFT:
    case GST_AUDIO_CHANNEL_POSITION_BOTTOM_FRONT_LEFT:
      return kLeft;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_REAR_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_WIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_SURROUND_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_SIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_BOTTOM_FRONT_RIGHT:
      return kRight;
    default:
      return kNoSide;
  }
}

template <typename Sample>
void Scale(void *data, size_t count, int channels, const float *gains) {
  auto *samples = static_cast<Sample *>(data);
  for (size_t i = 0; i < count; ++i) {
    const float gain = gains[i % size_t(channels)];
    if (gain != 1.0f) samples[i] = Sample(samples[i] * gain);
  }
}

template <typename Sample>
void Upmix(const void *in, void *out, size_t frames, const float *gains) {
  const auto *mono = static_cast<const Sample *>(in);
  auto *stereo = static_cast<Sample *>(out);
  for (size_t i = 0; i < frames; ++i) {
    stereo[2 * i] = Sample(mono[i] * gains[0]);
    stereo[2 * i + 1] = Sample(mono[i] * gains[1]);
  }
}

template <typename Sample>
void Choose(BalanceStage *self) {
  self->scale = Scale<Sample>;
  self->upmix = Upmix<Sample>;
}

gboolean SetCaps(GstBaseTransform *transform, GstCaps *incaps, GstCaps *outcaps) {
  auto *self = reinterpret_cast<BalanceStage *>(transform);
  GstAudioInfo in, out;
  if (!gst_audio_info_from_caps(&in, incaps) || !gst_audio_info_from_caps(&out, outcaps) ||
      GST_AUDIO_INFO_FORMAT(&in) != GST_AUDIO_INFO_FORMAT(&out))
    return FALSE;
  switch (GST_AUDIO_INFO_FORMAT(&out)) {
    case GST_AUDIO_FORMAT_S16:
      Choose<int16_t>(self);
      break;
    case GST_AUDIO_FORMAT_S32:
      Choose<int32_t>(self);
      break;
    case GST_AUDIO_FORMAT_F32:
      Choose<float>(self);
      break;
    case GST_AUDIO_FORMAT_F64:
      Choose<double>(self);
      break;
    default:
      return FALSE;
  }
  const int channels = GST_AUDIO_INFO_CHANNELS(&out);
  if (channels < 1 || channels > kMaxChannels) return FALSE;
  const bool upmix = GST_AUDIO_INFO_CHANNELS(&in) == 1 && channels == 2;
  if (!upmix && GST_AUDIO_INFO_CHANNELS(&in) != channels) return FALSE;
  if (!upmix) self->upmix = nullptr;
  self->channels = channels;
  self->bytes_per_sample = GST_AUDIO_INFO_WIDTH(&out) / 8;
  const bool unpositioned = GST_AUDIO_INFO_IS_UNPOSITIONED(&out);
  for (int c = 0; c < channels; ++c) {
    if (unpositioned)
      self->sides[c] = channels == 2 ? (c == 0 ? kLeft : kRight) : kNoSide;
    else
      self->sides[c] = SideOf(GST_AUDIO_INFO_POSITION(&out, c));
  }
  gst_base_transform_set_in_place(transform, !upmix);
  return TRUE;
}

// --- processing --------------------------------------------------------------

// The gain of each output channel at `panorama`.
void Gains(const BalanceStage *self, float panorama, float *gains) {
  const float side_gain[] = {1.0f, panorama > 0 ? 1.0f - panorama : 1.0f, panorama < 0 ? 1.0f + panorama : 1.0f};
  for (int c = 0; c < self->channels; ++c) gains[c] = side_gain[self->sides[c]];
}

GstFlowReturn TransformInPlace(GstBaseTransform *transform, GstBuffer *buffer) {
  auto *self = reinterpret_cast<BalanceStage *>(transform);
  const float panorama = Panorama(self);
  if (panorama == 0.0f || GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_GAP)) return GST_FLOW_OK;
  if (!self->scale) return GST_FLOW_NOT_NEGOTIATED;
  float gains[kMaxChannels];
  Gains(self, panorama, gains);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_FLOW_ERROR;
  const size_t count = map.size / size_t(self->bytes_per_sample);
  self->scale(map.data, count - count % size_t(self->channels), self->channels, gains);
  gst_buffer_unmap(buffer, &map);
  return GST_FLOW_OK;
}

GstFlowReturn Transform(GstBaseTransform *transform, GstBuffer *inbuf, GstBuffer *outbuf) {
  auto *self = reinterpret_cast<BalanceStage *>(transform);
  if (!self->upmix) return GST_FLOW_NOT_NEGOTIATED;
  float gains[kMaxChannels];
  Gains(self, Panorama(self), gains);
  GstMapInfo in, out;
  if (!gst_buffer_map(inbuf, &in, GST_MAP_READ)) return GST_FLOW_ERROR;
  if (!gst_buffer_map(outbuf, &out, GST_MAP_WRITE)) {
    gst_buffer_unmap(inbuf, &in);
    return GST_FLOW_ERROR;
  }
  const size_t frames = std::min(in.size, out.size / 2) / size_t(self->bytes_per_sample);
  self->upmix(in.data, out.data, frames, gains);
  gst_buffer_unmap(outbuf, &out);
  gst_buffer_unmap(inbuf, &in);
  return GST_FLOW_OK;
}

void zelvo_balance_class_init(BalanceStageClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = SetProperty;
  object_class->get_property = GetProperty;
  g_object_class_install_property(
      object_class, kPropPanorama,
      g_param_spec_float("panorama", "Panorama", "Balance: below 0 lowers the right side, above 0 the left side", -1.0f,
                         1.0f, 0.0f, GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_CONTROLLABLE)));

  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Balance", "Filter/Effect/Audio",
                                        "Lowers one side of a stream of any channel layout", "Lumivista developers");
  const platform::CapsRef caps = platform::CapsRef::Adopt(
      gst_caps_from_string(GST_AUDIO_CAPS_MAKE(BALANCE_SAMPLE_FORMATS) ", layout = (string) interleaved"));
  gst_element_class_add_pad_template(element_class,
                                     gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, caps.get()));
  gst_element_class_add_pad_template(element_class,
                                     gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps.get()));

  GstBaseTransformClass *transform_class = GST_BASE_TRANSFORM_CLASS(klass);
  transform_class->transform_caps = TransformCaps;
  transform_class->get_unit_size = GetUnitSize;
  transform_class->set_caps = SetCaps;
  transform_class->transform_ip = TransformInPlace;
  transform_class->transform = Transform;
}

void zelvo_balance_init(BalanceStage *self) { gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE); }

}  // namespace

GType BalanceStageType() { return zelvo_balance_get_type(); }

}  // namespace zelvo
