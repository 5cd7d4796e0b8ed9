// ZelvoBalance: balance for any channel layout. Each channel is put on a
// side by its speaker position (the front, rear, side, top, wide and
// surround lefts on the left, their rights on the right); centre, LFE and
// mono channels belong to no side and are never scaled. A stereo stream
// without positions counts as left, right. Samples are scaled in place; at
// panorama 0 buffers pass untouched.
//
//   ... ! audioconvert ! <ZelvoBalance panorama=-0.5> ! pulsesink
#include "audio/balance_stage.h"

#include <gst/audio/gstaudiofilter.h>

#include <algorithm>
#include <cstdint>

namespace zelvo {
namespace {

enum Side : uint8_t { kNoSide, kLeft, kRight };
constexpr int kMaxChannels = 64;

using ScaleFn = void (*)(void *samples, size_t count, int channels, const float *gains);

struct BalanceStage {
  GstAudioFilter parent;
  // Set by setup on the streaming thread before the buffers of a format.
  Side sides[kMaxChannels];
  int channels;
  ScaleFn scale;
  // Guarded by the object lock: the property as last set.
  float panorama;
};

struct BalanceStageClass {
  GstAudioFilterClass parent_class;
};

G_DEFINE_TYPE(BalanceStage, zelvo_balance, GST_TYPE_AUDIO_FILTER)

enum { kPropPanorama = 1 };

// --- properties --------------------------------------------------------------

void SetProperty(GObject *object, guint id, const GValue *value, GParamSpec *spec) {
  auto *self = reinterpret_cast<BalanceStage *>(object);
  if (id != kPropPanorama) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  const float panorama = g_value_get_float(value);
  GST_OBJECT_LOCK(self);
  self->panorama = panorama;
  GST_OBJECT_UNLOCK(self);
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), panorama == 0.0f);
}

void GetProperty(GObject *object, guint id, GValue *value, GParamSpec *spec) {
  auto *self = reinterpret_cast<BalanceStage *>(object);
  if (id != kPropPanorama) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
    return;
  }
  GST_OBJECT_LOCK(self);
  g_value_set_float(value, self->panorama);
  GST_OBJECT_UNLOCK(self);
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
    case GST_AUDIO_CHANNEL_POSITION_BOTTOM_FRONT_LEFT: return kLeft;
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_REAR_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case GST_AUDIO_CHANNEL_POSITION_SIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_REAR_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_WIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_SURROUND_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_TOP_SIDE_RIGHT:
    case GST_AUDIO_CHANNEL_POSITION_BOTTOM_FRONT_RIGHT: return kRight;
    default: return kNoSide;
  }
}

// Interleaved samples, frame by frame; a gain of 1 leaves its channel alone.
template <typename Sample>
void Scale(void *data, size_t count, int channels, const float *gains) {
  auto *samples = static_cast<Sample *>(data);
  for (size_t i = 0; i < count; ++i) {
    const float gain = gains[i % size_t(channels)];
    if (gain != 1.0f) samples[i] = Sample(samples[i] * gain);
  }
}

ScaleFn ScaleFor(GstAudioFormat format) {
  switch (format) {
    case GST_AUDIO_FORMAT_S16: return Scale<int16_t>;
    case GST_AUDIO_FORMAT_S32: return Scale<int32_t>;
    case GST_AUDIO_FORMAT_F32: return Scale<float>;
    case GST_AUDIO_FORMAT_F64: return Scale<double>;
    default: return nullptr;
  }
}

gboolean Setup(GstAudioFilter *filter, const GstAudioInfo *info) {
  auto *self = reinterpret_cast<BalanceStage *>(filter);
  const int channels = GST_AUDIO_INFO_CHANNELS(info);
  self->scale = ScaleFor(GST_AUDIO_INFO_FORMAT(info));
  if (!self->scale || channels < 1 || channels > kMaxChannels) return FALSE;
  self->channels = channels;
  const bool unpositioned = GST_AUDIO_INFO_IS_UNPOSITIONED(info);
  for (int c = 0; c < channels; ++c) {
    if (unpositioned)
      self->sides[c] = channels == 2 ? (c == 0 ? kLeft : kRight) : kNoSide;
    else
      self->sides[c] = SideOf(GST_AUDIO_INFO_POSITION(info, c));
  }
  return TRUE;
}

// --- processing --------------------------------------------------------------

GstFlowReturn TransformInPlace(GstBaseTransform *transform, GstBuffer *buffer) {
  auto *self = reinterpret_cast<BalanceStage *>(transform);
  GST_OBJECT_LOCK(self);
  const float panorama = self->panorama;
  GST_OBJECT_UNLOCK(self);
  if (panorama == 0.0f || GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_GAP)) return GST_FLOW_OK;
  if (!self->scale) return GST_FLOW_NOT_NEGOTIATED;

  const float side_gain[] = {1.0f, panorama > 0 ? 1.0f - panorama : 1.0f,
                             panorama < 0 ? 1.0f + panorama : 1.0f};
  float gains[kMaxChannels];
  for (int c = 0; c < self->channels; ++c) gains[c] = side_gain[self->sides[c]];

  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_FLOW_ERROR;
  const GstAudioInfo *info = GST_AUDIO_FILTER_INFO(self);
  const size_t count = map.size / size_t(GST_AUDIO_INFO_WIDTH(info) / 8);
  self->scale(map.data, count - count % size_t(self->channels), self->channels, gains);
  gst_buffer_unmap(buffer, &map);
  return GST_FLOW_OK;
}

void zelvo_balance_class_init(BalanceStageClass *klass) {
  GObjectClass *object_class = G_OBJECT_CLASS(klass);
  object_class->set_property = SetProperty;
  object_class->get_property = GetProperty;
  g_object_class_install_property(
      object_class, kPropPanorama,
      g_param_spec_float("panorama", "Panorama",
                         "Balance: below 0 lowers the right side, above 0 the left side", -1.0f,
                         1.0f, 0.0f,
                         GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS |
                                     GST_PARAM_CONTROLLABLE)));

  GstElementClass *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Balance", "Filter/Effect/Audio",
                                        "Lowers one side of a stream of any channel layout",
                                        "Lumivista developers");
  GstCaps *caps = gst_caps_from_string(
      GST_AUDIO_CAPS_MAKE("{ " GST_AUDIO_NE(S16) ", " GST_AUDIO_NE(S32) ", " GST_AUDIO_NE(F32) ", " GST_AUDIO_NE(F64) " }")
      ", layout = (string) interleaved");
  gst_audio_filter_class_add_pad_templates(GST_AUDIO_FILTER_CLASS(klass), caps);
  gst_caps_unref(caps);

  GST_AUDIO_FILTER_CLASS(klass)->setup = Setup;
  GstBaseTransformClass *transform_class = GST_BASE_TRANSFORM_CLASS(klass);
  transform_class->transform_ip = TransformInPlace;
  transform_class->transform_ip_on_passthrough = FALSE;
}

void zelvo_balance_init(BalanceStage *self) {
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
  gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
}

}  // namespace

GType BalanceStageType() { return zelvo_balance_get_type(); }

}  // namespace zelvo
