// SampleHistory: the last two seconds of the samples the effects element
// passed on, in a ring, read at the place of what is being heard. The
// effects element writes it through its sample observer hook; the
// channel's data and level exports read it.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/effects/base_fx.h"
#include "audio/time_machine.h"

namespace zelvo {

class SampleHistory : public SampleObserver {
 public:
  // Writes a processed buffer whose first sample is at stream time
  // `stream_time` (a buffer without time stamp follows the one before).
  // A new format starts an empty ring of two seconds of it.
  void OnSamples(const AudioFormat &format, const uint8_t *data, size_t length, GstClockTime stream_time) override;

  // The format of what the ring holds; not Known() before the first buffer.
  AudioFormat Format();

  // Reads starting at the frame at stream time `now`: up to
  // `bytes` raw bytes (never past the end of the ring: reads do not wrap).
  // Returns the bytes copied; 0 before the first buffer, and after the end
  // of the last buffer once nothing new came for a quarter of a second.
  uint32_t ReadRaw(void *buffer, uint32_t bytes, GstClockTime now);
  // The same place as float: `float_bytes` / 4 samples are wanted. Float
  // rings are copied as they are; integer samples are converted. Returns
  // the bytes taken from the ring (not the bytes of float written).
  uint32_t ReadFloat(float *buffer, uint32_t float_bytes, GstClockTime now);

 private:
  // Under lock_: the byte offset for a read of `bytes` of what is heard at
  // `now`, or -1 when nothing can be read (no ring, or `now` is at or past
  // the end of the last buffer and nothing was written for kFreshUs: the
  // stream ended or starves).
  int64_t ReadOffset(GstClockTime now, size_t bytes) const;

  static constexpr gint64 kFreshUs = 250'000;

  static constexpr int kRingSeconds = 2;

  std::mutex lock_;
  AudioFormat format_;
  std::vector<uint8_t> ring_;                    // zero until written
  size_t write_ = 0;                             // byte offset of the next write
  GstClockTime last_start_ = 0;                  // stream time of the last buffer's first sample
  GstClockTime last_end_ = GST_CLOCK_TIME_NONE;  // and of the sample after it
  gint64 last_write_us_ = 0;                     // monotonic time of the last write
};

// Puts a new history on effects element `effects` as its sample observer.
void AttachSampleHistory(GstElement *effects);
// The history attached to `effects`, or null.
std::shared_ptr<SampleHistory> SampleHistoryOf(GstElement *effects);

}  // namespace zelvo
