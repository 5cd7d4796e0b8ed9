// The pull clock of decode channels: its time is the duration of the
// audio the caller has pulled from the decode renderer, so a pipeline
// running on it goes as fast or as slowly as the caller takes the audio.
// Waits on it end when a pull moves the time past them, not after a span
// of real time.
#pragma once

#include <gst/gst.h>

#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>

namespace zelvo {

// What the clock and the renderer share: the pulled bytes and the byte
// rate that turns them into time. Guarded by its own lock (the pacing
// lock).
class PullPacing {
 public:
  // The clock's time: pulled bytes at the byte rate, in nanoseconds.
  GstClockTime Time();
  // Counts `bytes` more as pulled (divided by the playback rate, so that
  // at rate 2 a second of audio covers half a second of running time) and
  // wakes the waits the new time has reached.
  void Advance(uint64_t bytes);
  // A new stream format: the counter is rescaled so that the time goes on
  // from where it was.
  void SetByteRate(uint32_t bytes_per_second);
  // The playback rate read when the pipeline starts playing; values that
  // are not a positive finite number count as 1.
  void SetRate(double rate);

  // For the clock's waits: blocks until `target` is reached or `cancelled`
  // says so (checked under the lock, after each change). Returns the time
  // at the end of the wait and whether it had to wait.
  GstClockTime WaitFor(GstClockTime target, const std::function<bool()> &cancelled, bool *waited);
  // Wakes every wait so that it checks whether it was cancelled.
  void WakeAll();

 private:
  GstClockTime TimeLocked() const;
  std::mutex lock_;
  std::condition_variable moved_;
  // An arbitrary, positive start: the clock starts well clear of zero.
  uint64_t consumed_ = 212132404;
  uint32_t bytes_per_second_ = 176400;
  double rate_ = 1.0;
};

// A new clock reading `pacing` (floating reference, as gst objects come).
GstClock *MakePullClock(std::shared_ptr<PullPacing> pacing);

}  // namespace zelvo
