// zelvoaudioeffects: the audio effects filter. Interleaved integer PCM (8,
// 16, 24, 32 bits) or 32-bit float, 1 to 8 channels, passes through in
// place: the channel's effects, then its sample callbacks, then the sample
// observer. Effects may shorten a buffer (tempo); an emptied buffer is
// dropped. Time stamps are left as they are.
//
//   gst-launch-1.0 audiotestsrc ! audio/x-raw,format=S16LE ! zelvoaudioeffects ! autoaudiosink
#include "audio/time_machine.h"

#include <gst/audio/audio.h>
#include <gst/base/gstbasetransform.h>

#include <atomic>
#include <mutex>
#include <utility>

#include "audio/effect_chain.h"

namespace zelvo {

namespace {

struct TimeMachineState {
  // state_lock guards format and the creation of chain.
  std::mutex state_lock;
  AudioFormat format;
  std::unique_ptr<EffectChain> chain_owner;
  // End of what state_lock guards.

  // The chain once created; read by the streaming thread without the lock
  // (it never changes again until the element is finalized).
  std::atomic<EffectChain *> chain{nullptr};

  // The negotiated format as the streaming thread sees it (set and read
  // only there: caps are set between buffers).
  AudioFormat stream_format;

  // observer_lock guards observer; held while the observer runs.
  std::mutex observer_lock;
  std::shared_ptr<SampleObserver> observer;
};

struct TimeMachineElement {
  GstBaseTransform parent;
  TimeMachineState *state;
};
struct TimeMachineElementClass {
  GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(TimeMachineElement, time_machine, GST_TYPE_BASE_TRANSFORM)

#define TIME_MACHINE_CAPS                                                                        \
  "audio/x-raw, format = (string) { U8, S16LE, S24LE, S32LE, F32LE }, rate = (int) [ 1, MAX ], " \
  "channels = (int) [ 1, 8 ], layout = (string) interleaved"

GstStaticPadTemplate sink_template =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(TIME_MACHINE_CAPS));
GstStaticPadTemplate src_template =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(TIME_MACHINE_CAPS));

TimeMachineState &StateOf(gpointer self) { return *reinterpret_cast<TimeMachineElement *>(self)->state; }

// --- set-up ---

gboolean time_machine_set_caps(GstBaseTransform *trans, GstCaps *incaps, GstCaps *) {
  GstAudioInfo info;
  if (!gst_audio_info_from_caps(&info, incaps)) return FALSE;
  const AudioFormat format{GST_AUDIO_INFO_RATE(&info), GST_AUDIO_INFO_CHANNELS(&info), GST_AUDIO_INFO_WIDTH(&info),
                           GST_AUDIO_INFO_IS_FLOAT(&info) != 0};
  TimeMachineState &state = StateOf(trans);
  state.stream_format = format;
  EffectChain *chain = nullptr;
  {
    std::lock_guard<std::mutex> hold(state.state_lock);
    if (state.format == format) return TRUE;
    state.format = format;
    chain = state.chain_owner.get();
  }
  // Outside state_lock, so that no path holds two of the element's locks:
  // a chain made from here on starts with the new format already.
  if (chain) chain->FormatChanged(format);
  return TRUE;
}

// --- processing ---

GstFlowReturn time_machine_transform_ip(GstBaseTransform *trans, GstBuffer *buffer) {
  TimeMachineState &state = StateOf(trans);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READWRITE)) return GST_FLOW_ERROR;
  size_t length = map.size;
  EffectChain *chain = state.chain.load(std::memory_order_acquire);
  if (chain && length > 0) {
    length = chain->Process(map.data, length);
    // Silence marked as a gap may carry an echo or a reverb tail now.
    GST_BUFFER_FLAG_UNSET(buffer, GST_BUFFER_FLAG_GAP);
  }
  {
    std::lock_guard<std::mutex> hold(state.observer_lock);
    if (state.observer && length > 0) {
      const GstClockTime stream_time =
          gst_segment_to_stream_time(&trans->segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
      state.observer->OnSamples(state.stream_format, map.data, length, stream_time);
    }
  }
  gst_buffer_unmap(buffer, &map);
  if (length == map.size) return GST_FLOW_OK;
  if (length == 0) return GST_BASE_TRANSFORM_FLOW_DROPPED;
  gst_buffer_set_size(buffer, gssize(length));
  const AudioFormat &format = state.stream_format;
  if (format.Known())
    GST_BUFFER_DURATION(buffer) =
        gst_util_uint64_scale(length / size_t(format.BytesPerFrame()), GST_SECOND, guint64(format.rate));
  return GST_FLOW_OK;
}

// --- clean-up ---

void time_machine_finalize(GObject *object) {
  delete reinterpret_cast<TimeMachineElement *>(object)->state;
  G_OBJECT_CLASS(time_machine_parent_class)->finalize(object);
}

void time_machine_class_init(TimeMachineElementClass *klass) {
  auto *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Zelvo Audio Effects", "Filter/Effect/Audio",
                                        "Applies a channel's audio effects and sample callbacks",
                                        "Lumivista developers");
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  gst_element_class_add_static_pad_template(element_class, &src_template);
  G_OBJECT_CLASS(klass)->finalize = time_machine_finalize;
  auto *transform_class = GST_BASE_TRANSFORM_CLASS(klass);
  transform_class->set_caps = time_machine_set_caps;
  transform_class->transform_ip = time_machine_transform_ip;
}

void time_machine_init(TimeMachineElement *self) {
  self->state = new TimeMachineState;
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}

TimeMachineElement *AsTimeMachine(GstElement *element) {
  if (!element || !G_TYPE_CHECK_INSTANCE_TYPE(element, time_machine_get_type())) return nullptr;
  return reinterpret_cast<TimeMachineElement *>(element);
}

}  // namespace

void RegisterTimeMachine() {
  gst_element_register(nullptr, kTimeMachineFactory, GST_RANK_NONE, time_machine_get_type());
}

EffectChain *TimeMachineChain(GstElement *effects, bool float_callbacks) {
  TimeMachineElement *self = AsTimeMachine(effects);
  if (!self) return nullptr;
  TimeMachineState &state = *self->state;
  std::lock_guard<std::mutex> hold(state.state_lock);
  if (!state.chain_owner) {
    if (!state.format.Known()) return nullptr;
    state.chain_owner = std::make_unique<EffectChain>(state.format, float_callbacks);
    state.chain.store(state.chain_owner.get(), std::memory_order_release);
  }
  return state.chain_owner.get();
}

EffectChain *TimeMachineExistingChain(GstElement *effects) {
  TimeMachineElement *self = AsTimeMachine(effects);
  return self ? self->state->chain.load(std::memory_order_acquire) : nullptr;
}

void TimeMachineSetObserver(GstElement *effects, std::shared_ptr<SampleObserver> observer) {
  TimeMachineElement *self = AsTimeMachine(effects);
  if (!self) return;
  std::shared_ptr<SampleObserver> previous;
  {
    std::lock_guard<std::mutex> hold(self->state->observer_lock);
    previous = std::exchange(self->state->observer, std::move(observer));
  }
}

}  // namespace zelvo
