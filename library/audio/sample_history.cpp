#include "audio/sample_history.h"

#include <algorithm>
#include <cstring>

#include "audio/sample_convert.h"

namespace zelvo {

void SampleHistory::OnSamples(const AudioFormat &format, const uint8_t *data, size_t length, GstClockTime stream_time) {
  if (!format.Known() || !data) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (!(format == format_) || ring_.empty()) {
    format_ = format;
    ring_.assign(size_t(kRingSeconds) * size_t(format.rate) * size_t(format.BytesPerFrame()), 0);
    write_ = 0;
    last_end_ = GST_CLOCK_TIME_NONE;
  }
  const size_t size = ring_.size();
  const size_t frames = length / size_t(format.BytesPerFrame());
  // More than the ring holds: only its last two seconds count.
  if (length > size) {
    data += length - size;
    length = size;
  }
  const size_t first = std::min(length, size - write_);
  std::memcpy(ring_.data() + write_, data, first);
  std::memcpy(ring_.data(), data + first, length - first);
  write_ = (write_ + length) % size;
  if (GST_CLOCK_TIME_IS_VALID(stream_time))
    last_start_ = stream_time;
  else if (GST_CLOCK_TIME_IS_VALID(last_end_))
    last_start_ = last_end_;
  last_write_us_ = g_get_monotonic_time();
  last_end_ = last_start_ + gst_util_uint64_scale(frames, GST_SECOND, uint64_t(format.rate));
}

AudioFormat SampleHistory::Format() {
  std::lock_guard<std::mutex> hold(lock_);
  return format_;
}

int64_t SampleHistory::ReadOffset(GstClockTime now, size_t bytes) const {
  const int64_t bpf = format_.BytesPerFrame();
  if (ring_.empty() || bpf <= 0) return -1;
  if (!GST_CLOCK_TIME_IS_VALID(now)) now = 0;
  const int64_t ring_frames = int64_t(ring_.size()) / bpf;
  const int64_t w = int64_t(write_) / bpf;
  // The end of the last buffer sits at the write position.
  const GstClockTime end = GST_CLOCK_TIME_IS_VALID(last_end_) ? last_end_ : last_start_;
  int64_t d;
  if (now < end) {
    // The read ends at the newest frame at the latest: past the write
    // position lies the oldest audio in the ring, two seconds old.
    const int64_t ahead = int64_t(gst_util_uint64_scale(end - now, uint64_t(format_.rate), GST_SECOND));
    d = w - std::max(ahead, int64_t(bytes) / bpf);
  } else if (g_get_monotonic_time() - last_write_us_ < kFreshUs) {
    // An output that runs late reports the end of what it was given as
    // its position: what it plays is the newest audio, so the read ends
    // at the write position.
    d = w - int64_t(bytes) / bpf;
  } else {
    // Nothing new for a while: the stream ended or starves.
    return -1;
  }
  if (d < 0) d += ring_frames;
  // Further back than the ring reaches: the oldest frame it holds.
  if (d < 0) d = w;
  return d * bpf;
}

uint32_t SampleHistory::ReadRaw(void *buffer, uint32_t bytes, GstClockTime now) {
  std::lock_guard<std::mutex> hold(lock_);
  const int64_t c = ReadOffset(now, bytes);
  if (c < 0 || !buffer) return 0;
  const size_t n = std::min(size_t(bytes), ring_.size() - size_t(c));
  std::memcpy(buffer, ring_.data() + c, n);
  return uint32_t(n);
}

uint32_t SampleHistory::ReadFloat(float *buffer, uint32_t float_bytes, GstClockTime now) {
  std::lock_guard<std::mutex> hold(lock_);
  const int b = format_.BytesPerSample();
  const int64_t c = ReadOffset(now, size_t(float_bytes / 4) * size_t(b));
  if (c < 0 || !buffer) return 0;
  const size_t available = ring_.size() - size_t(c);
  if (format_.is_float && b == 4) {
    const size_t n = std::min(size_t(float_bytes) & ~size_t(3), available);
    std::memcpy(buffer, ring_.data() + c, n);
    return uint32_t(n);
  }
  const size_t s = std::min(size_t(float_bytes / 4) * size_t(b), available);
  IntToFloat(ring_.data() + c, buffer, s / size_t(b), b);
  return uint32_t(s);
}

namespace {

// The qdata key under which an effects element keeps its history.
GQuark HistoryQuark() {
  static const GQuark quark = g_quark_from_static_string("zelvo-sample-history");
  return quark;
}

void DeleteHeld(gpointer held) { delete static_cast<std::shared_ptr<SampleHistory> *>(held); }

}  // namespace

void AttachSampleHistory(GstElement *effects) {
  if (!effects) return;
  auto history = std::make_shared<SampleHistory>();
  g_object_set_qdata_full(G_OBJECT(effects), HistoryQuark(), new std::shared_ptr<SampleHistory>(history), DeleteHeld);
  TimeMachineSetObserver(effects, std::move(history));
}

std::shared_ptr<SampleHistory> SampleHistoryOf(GstElement *effects) {
  if (!effects) return nullptr;
  auto *held = static_cast<std::shared_ptr<SampleHistory> *>(g_object_get_qdata(G_OBJECT(effects), HistoryQuark()));
  return held ? *held : nullptr;
}

}  // namespace zelvo
