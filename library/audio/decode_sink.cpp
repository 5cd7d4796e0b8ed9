// zelvoaudiorenderer: a GstBaseSink that renders into a byte FIFO, in
// sync with its own pull clock (see pull_clock.h).
//
// The FIFO keeps what was rendered but not pulled across pause and play;
// a flush (seek) empties it. The end of the stream is reported only once
// the FIFO is empty, so the last bytes are never lost. The playback rate
// is read each time the pipeline starts playing.
#include "audio/decode_sink.h"

#include <gst/audio/audio.h>
#include <gst/base/gstbasesink.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/pull_clock.h"
#include "audio/sample_convert.h"
#include "platform/gst_ref.h"
#include "zelvo.h"

namespace zelvo {

namespace {

struct DecodeSinkState {
  std::shared_ptr<PullPacing> pacing = std::make_shared<PullPacing>();
  platform::GstRef<GstClock> clock;

  // fifo_lock guards the FIFO, the format and the end flag.
  std::mutex fifo_lock;
  std::vector<uint8_t> fifo;
  size_t head = 0;  // bytes at the front already taken
  bool is_float = false;
  int bytes_per_sample = 0;
  bool ended = false;

  size_t Held() const { return fifo.size() - head; }
  void Clear() {
    fifo.clear();
    head = 0;
  }
  // A flush or a stop to READY: nothing held, and no end until the next one.
  void Restart() {
    Clear();
    ended = false;
  }
  const uint8_t *Front() const { return fifo.data() + head; }
  // Moves up to `n` bytes from the front into `out`.
  size_t Take(uint8_t *out, size_t n) {
    n = std::min(n, Held());
    std::memcpy(out, Front(), n);
    Drop(n);
    return n;
  }
  // Lets the first `n` bytes (no more than held) go.
  void Drop(size_t n) {
    head += n;
    // Compact once the taken part dominates, so appends stay amortised.
    if (head == fifo.size()) {
      Clear();
    } else if (head > fifo.size() / 2) {
      fifo.erase(fifo.begin(), fifo.begin() + std::ptrdiff_t(head));
      head = 0;
    }
  }
};

struct DecodeSink {
  GstBaseSink parent;
  DecodeSinkState *state;
};
struct DecodeSinkClass {
  GstBaseSinkClass parent_class;
};

G_DEFINE_TYPE(DecodeSink, decode_sink, GST_TYPE_BASE_SINK)

GstStaticPadTemplate sink_template = GST_STATIC_PAD_TEMPLATE(
    "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
    GST_STATIC_CAPS("audio/x-raw, format = (string) { S16LE, F32LE, S32LE, S24LE, U8 }, rate = (int) [ 1, MAX ], "
                    "channels = (int) [ 1, MAX ], layout = (string) interleaved"));

DecodeSinkState &StateOf(gpointer self) { return *reinterpret_cast<DecodeSink *>(self)->state; }

gboolean decode_sink_set_caps(GstBaseSink *sink, GstCaps *caps) {
  GstAudioInfo info;
  if (!gst_audio_info_from_caps(&info, caps)) return FALSE;
  DecodeSinkState &state = StateOf(sink);
  {
    std::lock_guard<std::mutex> hold(state.fifo_lock);
    state.is_float = GST_AUDIO_INFO_IS_FLOAT(&info);
    state.bytes_per_sample = GST_AUDIO_INFO_WIDTH(&info) / 8;
  }
  state.pacing->SetByteRate(uint32_t(GST_AUDIO_INFO_BPF(&info)) * uint32_t(GST_AUDIO_INFO_RATE(&info)));
  return TRUE;
}

GstFlowReturn decode_sink_render(GstBaseSink *sink, GstBuffer *buffer) {
  DecodeSinkState &state = StateOf(sink);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return GST_FLOW_ERROR;
  {
    std::lock_guard<std::mutex> hold(state.fifo_lock);
    state.fifo.insert(state.fifo.end(), map.data, map.data + map.size);
  }
  gst_buffer_unmap(buffer, &map);
  return GST_FLOW_OK;
}

gboolean decode_sink_event(GstBaseSink *sink, GstEvent *event) {
  DecodeSinkState &state = StateOf(sink);
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_EOS: {
      std::lock_guard<std::mutex> hold(state.fifo_lock);
      state.ended = true;
      break;
    }
    case GST_EVENT_FLUSH_STOP: {
      std::lock_guard<std::mutex> hold(state.fifo_lock);
      state.Restart();
      break;
    }
    default:
      break;
  }
  return GST_BASE_SINK_CLASS(decode_sink_parent_class)->event(sink, event);
}

GstStateChangeReturn decode_sink_change_state(GstElement *element, GstStateChange transition) {
  DecodeSinkState &state = StateOf(element);
  const GstStateChangeReturn result = GST_ELEMENT_CLASS(decode_sink_parent_class)->change_state(element, transition);
  if (result == GST_STATE_CHANGE_FAILURE) return result;
  switch (transition) {
    case GST_STATE_CHANGE_PAUSED_TO_PLAYING: {
      GST_OBJECT_LOCK(element);
      const double rate = GST_BASE_SINK(element)->segment.rate;
      GST_OBJECT_UNLOCK(element);
      state.pacing->SetRate(rate);
      std::lock_guard<std::mutex> hold(state.fifo_lock);
      state.ended = false;
      break;
    }
    case GST_STATE_CHANGE_PAUSED_TO_READY: {
      std::lock_guard<std::mutex> hold(state.fifo_lock);
      state.Restart();
      break;
    }
    default:
      break;
  }
  return result;
}

GstClock *decode_sink_provide_clock(GstElement *element) {
  return GST_CLOCK(gst_object_ref(StateOf(element).clock.get()));
}

void decode_sink_finalize(GObject *object) {
  DecodeSinkState *state = reinterpret_cast<DecodeSink *>(object)->state;
  delete state;
  G_OBJECT_CLASS(decode_sink_parent_class)->finalize(object);
}

void decode_sink_class_init(DecodeSinkClass *klass) {
  auto *element_class = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element_class, "Zelvo Audio Renderer", "Sink/Audio",
                                        "Keeps decoded audio for the caller to pull, paced by the pulls",
                                        "Lumivista developers");
  gst_element_class_add_static_pad_template(element_class, &sink_template);
  G_OBJECT_CLASS(klass)->finalize = decode_sink_finalize;
  element_class->change_state = decode_sink_change_state;
  element_class->provide_clock = decode_sink_provide_clock;
  auto *sink_class = GST_BASE_SINK_CLASS(klass);
  sink_class->set_caps = decode_sink_set_caps;
  sink_class->render = decode_sink_render;
  sink_class->event = decode_sink_event;
}

void decode_sink_init(DecodeSink *self) {
  self->state = new DecodeSinkState;
  self->state->clock = platform::GstRef<GstClock>::Sink(MakePullClock(self->state->pacing));
  GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_PROVIDE_CLOCK);
  gst_base_sink_set_sync(GST_BASE_SINK(self), TRUE);
  gst_base_sink_set_last_sample_enabled(GST_BASE_SINK(self), FALSE);
}

DecodeSink *AsDecodeSink(GstElement *element) {
  if (!element || !G_TYPE_CHECK_INSTANCE_TYPE(element, decode_sink_get_type())) return nullptr;
  return reinterpret_cast<DecodeSink *>(element);
}

}  // namespace

void RegisterDecodeSink() { gst_element_register(nullptr, kDecodeSinkFactory, GST_RANK_NONE, decode_sink_get_type()); }

uint32_t DecodeSinkPull(GstElement *sink, void *buffer, uint32_t length) {
  DecodeSink *self = AsDecodeSink(sink);
  if (!self || !buffer) return 0;
  DecodeSinkState &state = *self->state;
  uint64_t advance = 0;
  uint32_t result = 0;
  {
    std::lock_guard<std::mutex> hold(state.fifo_lock);
    if (state.ended && state.Held() == 0) return ZELVO_DATA_ENDED;
    const int b = state.bytes_per_sample;
    if (!(length & ZELVO_DATA_FLOAT)) {
      if (state.Held() <= length) advance = length;
      result = uint32_t(state.Take(static_cast<uint8_t *>(buffer), length));
    } else if (const uint32_t n = length & 0xFFFF; state.is_float && b == 4) {
      if (state.Held() <= n) advance = n;
      result = uint32_t(state.Take(static_cast<uint8_t *>(buffer), n & ~3u));
    } else if (b > 0) {
      // Integer samples: n bytes of float are n / 4 samples of b bytes.
      size_t s = size_t(n / 4) * size_t(b);
      advance = s;
      s = std::min(s, state.Held());
      s -= s % size_t(b);
      if (s > 0) {
        IntToFloat(state.Front(), static_cast<float *>(buffer), s / size_t(b), b);
        state.Drop(s);
        result = uint32_t(s / size_t(b) * 4);
      }
    }
  }
  if (advance) state.pacing->Advance(advance);
  return result;
}

}  // namespace zelvo
