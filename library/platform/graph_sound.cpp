// Keeping the sound going: finds audio outputs whose clock has run away from
// what the sound server played, and reopens them.
//
// Why: PulseAudio's client library interpolates a stream's play time. After
// a flushing seek, a pause and a play on the same server stream (the read
// position moves back when a corked stream is rewound) that time can jump
// centuries ahead, and the library keeps every later time above it. The
// audio sink turns the times of its clock into the write positions of its
// samples, so every write lands far beyond the server's buffer: the server
// drops it as an overflow and never asks for more. The sink then waits for
// room for good and the position stands still; pausing and playing keep the
// stream, so they do not help. Only a new server stream, which the sink
// opens on its way back from READY, starts from a sane time.
#include <gst/audio/audio.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/graph.h"
#include "platform/graph_internal.h"

GST_DEBUG_CATEGORY_EXTERN(zelvo_graph_debug);
#define GST_CAT_DEFAULT zelvo_graph_debug

namespace zelvo::platform {

namespace {

// How far an output's clock may run ahead of the audio the server has taken
// from the stream. A sane clock is behind or ahead by the server's latency,
// well under a second; a clock that ran away is ahead by years.
constexpr GstClockTime kRunawayMargin = 10 * GST_SECOND;

// The audio the server has taken from the stream, as a time: the sink keeps
// its count of done segments at the server's read position.
std::optional<GstClockTime> PlayedTime(GstAudioRingBuffer *ring) {
  if (!gst_audio_ring_buffer_is_acquired(ring)) return std::nullopt;
  const GstAudioRingBufferSpec &spec = ring->spec;
  const gint bpf = GST_AUDIO_INFO_BPF(&spec.info);
  const gint rate = GST_AUDIO_INFO_RATE(&spec.info);
  if (bpf <= 0 || rate <= 0 || spec.segsize <= 0) return std::nullopt;
  const guint64 frames = guint64(std::max(0, g_atomic_int_get(&ring->segdone))) * guint64(spec.segsize) / guint64(bpf);
  return gst_util_uint64_scale_int(frames, GST_SECOND, rate);
}

// True when the sink's own clock stands far ahead of what the server played.
bool ClockRanAway(GstAudioBaseSink *sink) {
  GstAudioRingBuffer *ring = nullptr;
  GstClock *clock = nullptr;
  GST_OBJECT_LOCK(sink);
  if (sink->ringbuffer) ring = GST_AUDIO_RING_BUFFER(gst_object_ref(sink->ringbuffer));
  if (sink->provided_clock) clock = GST_CLOCK(gst_object_ref(sink->provided_clock));
  GST_OBJECT_UNLOCK(sink);
  const GstRef<GstAudioRingBuffer> ring_ref = GstRef<GstAudioRingBuffer>::Adopt(ring);
  const GstRef<GstClock> clock_ref = GstRef<GstClock>::Adopt(clock);
  if (!ring || !GST_IS_AUDIO_CLOCK(clock)) return false;
  const std::optional<GstClockTime> played = PlayedTime(ring);
  if (!played) return false;
  // The clock counts on from earlier streams by its offset; without it, it
  // is the time of the current stream.
  const GstClockTime stream_time = gst_clock_get_internal_time(clock) - GST_AUDIO_CLOCK(clock)->time_offset;
  return stream_time > *played + kRunawayMargin;
}

}  // namespace

std::vector<ElementRef> Graph::RunawaySoundOutputs() const {
  std::vector<ElementRef> runaway;
  GstIterator *it = gst_bin_iterate_recurse(GST_BIN(pipeline()));
  GValue item = G_VALUE_INIT;
  bool done = false;
  while (!done) {
    switch (gst_iterator_next(it, &item)) {
      case GST_ITERATOR_OK: {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        if (GST_IS_AUDIO_BASE_SINK(element) && ClockRanAway(GST_AUDIO_BASE_SINK(element)))
          runaway.push_back(ElementRef::Share(element));
        g_value_reset(&item);
        break;
      }
      case GST_ITERATOR_RESYNC:
        runaway.clear();
        gst_iterator_resync(it);
        break;
      default:
        done = true;
        break;
    }
  }
  g_value_unset(&item);
  gst_iterator_free(it);
  return runaway;
}

bool Graph::ReopenRunawaySound() {
  if (state_ != State::Running) return false;
  const std::vector<ElementRef> runaway = RunawaySoundOutputs();
  if (runaway.empty()) return false;
  GST_WARNING("the clock of %zu audio output(s) ran away from the sound server; reopening", runaway.size());
  int64_t position = 0;
  if (Failed(GetCurrentPosition(&position))) position = 0;
  return Succeeded(Seek(rate_, position, runaway));
}

}  // namespace zelvo::platform
