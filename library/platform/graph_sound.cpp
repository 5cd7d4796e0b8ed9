// Keeping the sound going: finds audio outputs whose clock has run away from
// what the sound server played, and reopens them; finds sinks that hold a
// pause which never completes, and releases them.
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
#include <gst/base/gstbasesink.h>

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
  // The format is set while the buffer is acquired, under its lock.
  GST_OBJECT_LOCK(ring);
  const bool acquired = ring->acquired;
  const gint segsize = ring->spec.segsize;
  const gint bpf = GST_AUDIO_INFO_BPF(&ring->spec.info);
  const gint rate = GST_AUDIO_INFO_RATE(&ring->spec.info);
  GST_OBJECT_UNLOCK(ring);
  if (!acquired || bpf <= 0 || rate <= 0 || segsize <= 0) return std::nullopt;
  const guint64 frames = guint64(std::max(0, g_atomic_int_get(&ring->segdone))) * guint64(segsize) / guint64(bpf);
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
  if (stream_time <= *played + kRunawayMargin) return false;
  GST_WARNING_OBJECT(sink, "clock at %" GST_TIME_FORMAT ", the server played %" GST_TIME_FORMAT,
                     GST_TIME_ARGS(stream_time), GST_TIME_ARGS(*played));
  return true;
}

// True when the sink holds a buffer while the pause it was given never
// completes. An audio sink completes a pause with the next buffer it is
// handed. When the pause reaches it just after it went to playing, while its
// streaming thread starts on the first buffer and has let go of the sink's
// preroll lock for a moment, the sink takes the pause as one to complete
// later; the thread then finds the output paused, waits inside the render
// for playing again and never completes the pause. The graph waits for that
// sink for good, and a play queues up behind the pause.
bool PauseHeld(GstBaseSink *sink) {
  GST_OBJECT_LOCK(sink);
  const bool pausing = GST_STATE(sink) == GST_STATE_PLAYING && GST_STATE_PENDING(sink) == GST_STATE_PAUSED;
  GST_OBJECT_UNLOCK(sink);
  // A streaming thread working in the sink holds the preroll lock: that
  // sink is busy, not held.
  if (!pausing || !GST_BASE_SINK_PREROLL_TRYLOCK(sink)) return false;
  // A sink that completes its pause does so before it waits with its
  // buffer; one that waits with a buffer while the pause is still to be
  // completed never will.
  const bool held = sink->have_preroll && sink->playing_async;
  GST_BASE_SINK_PREROLL_UNLOCK(sink);
  return held;
}

}  // namespace

std::vector<ElementRef> Graph::RunawaySoundOutputs() const {
  std::vector<ElementRef> runaway;
  for (ElementRef &element : AllElements(GST_BIN(pipeline())))
    if (GST_IS_AUDIO_BASE_SINK(element.get()) && ClockRanAway(GST_AUDIO_BASE_SINK(element.get())))
      runaway.push_back(std::move(element));
  return runaway;
}

bool Graph::ReopenRunawaySound() {
  int64_t position = 0;
  if (state_ != State::Running || Failed(GetCurrentPosition(&position))) {
    standing_position_.reset();
    return false;
  }
  // A sink whose clock ran away may still drop its samples as late instead
  // of waiting; then the position moves and the sink is left alone. A sink
  // that waits for good holds the position where it is.
  const bool standing = standing_position_ == position;
  standing_position_ = position;
  if (!standing) return false;
  const std::vector<ElementRef> runaway = RunawaySoundOutputs();
  if (runaway.empty()) return false;
  GST_WARNING("the clock of %zu audio output(s) ran away from the sound server; reopening", runaway.size());
  standing_position_.reset();
  return Succeeded(Seek(rate_, position, runaway));
}

bool Graph::ReleaseHeldPause() {
  // A held sink keeps the pipeline's state change from completing; a
  // pipeline with none pending has no held sink, and its elements are not
  // walked on every check.
  GST_OBJECT_LOCK(pipeline());
  const bool changing = GST_STATE_PENDING(pipeline()) != GST_STATE_VOID_PENDING;
  GST_OBJECT_UNLOCK(pipeline());
  if (!changing) return false;
  const std::vector<ElementRef> elements = AllElements(GST_BIN(pipeline()));
  if (std::none_of(elements.begin(), elements.end(), [](const ElementRef &element) {
        return GST_IS_BASE_SINK(element.get()) && PauseHeld(GST_BASE_SINK(element.get()));
      }))
    return false;
  // A flush takes the held thread out of its wait; with the buffer the seek
  // sends, the sink completes the pause, and the graph goes on to the state
  // asked for since (a play included). Pausing first, as Seek does, would
  // wait for that same sink.
  int64_t position = 0;
  if (Failed(GetCurrentPosition(&position))) position = 0;
  const std::optional<int64_t> ns = ClockTimeOf(position);
  GST_WARNING("a sink holds a pause that never completes; flushing at %" G_GINT64_FORMAT, position);
  return ns && FlushingSeek(rate_, *ns);
}

}  // namespace zelvo::platform
