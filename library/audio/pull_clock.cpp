// zelvopullclock: a GstClock whose time is PullPacing::Time(). Waits block
// on the pacing's condition variable; asynchronous waits are not offered
// (nothing in a decode channel's pipeline asks for them).
#include "audio/pull_clock.h"

#include <cmath>
#include <utility>

namespace zelvo {

GstClockTime PullPacing::TimeLocked() const { return gst_util_uint64_scale(consumed_, GST_SECOND, bytes_per_second_); }

GstClockTime PullPacing::Time() {
  std::lock_guard<std::mutex> hold(lock_);
  return TimeLocked();
}

void PullPacing::Advance(uint64_t bytes) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    consumed_ += uint64_t(double(bytes) / rate_);
  }
  moved_.notify_all();
}

void PullPacing::SetByteRate(uint32_t bytes_per_second) {
  if (bytes_per_second == 0) return;
  std::lock_guard<std::mutex> hold(lock_);
  if (bytes_per_second == bytes_per_second_) return;
  consumed_ = gst_util_uint64_scale_ceil(consumed_, bytes_per_second, bytes_per_second_);
  bytes_per_second_ = bytes_per_second;
}

void PullPacing::SetRate(double rate) {
  std::lock_guard<std::mutex> hold(lock_);
  rate_ = std::isfinite(rate) && rate > 0 ? rate : 1.0;
}

GstClockTime PullPacing::WaitFor(GstClockTime target, const std::function<bool()> &cancelled, bool *waited) {
  std::unique_lock<std::mutex> hold(lock_);
  *waited = false;
  for (;;) {
    const GstClockTime now = TimeLocked();
    if (now >= target || cancelled()) return now;
    *waited = true;
    moved_.wait(hold);
  }
}

void PullPacing::WakeAll() {
  // Taking the lock orders the wake-up after a waiter's last check.
  { std::lock_guard<std::mutex> hold(lock_); }
  moved_.notify_all();
}

namespace {

struct PullClock {
  GstClock parent;
  std::shared_ptr<PullPacing> *pacing;
};
struct PullClockClass {
  GstClockClass parent_class;
};

G_DEFINE_TYPE(PullClock, pull_clock, GST_TYPE_CLOCK)

PullPacing &PacingOf(GstClock *clock) { return **reinterpret_cast<PullClock *>(clock)->pacing; }

GstClockTime pull_clock_get_internal_time(GstClock *clock) { return PacingOf(clock).Time(); }

GstClockReturn pull_clock_wait(GstClock *clock, GstClockEntry *entry, GstClockTimeDiff *jitter) {
  auto unscheduled = [entry] { return g_atomic_int_get(&entry->status) == GST_CLOCK_UNSCHEDULED; };
  const GstClockTime target = GST_CLOCK_ENTRY_TIME(entry);
  bool waited = false;
  const GstClockTime now = PacingOf(clock).WaitFor(target, unscheduled, &waited);
  if (jitter) *jitter = GST_CLOCK_DIFF(target, now);
  if (unscheduled()) return GST_CLOCK_UNSCHEDULED;
  return !waited && now > target ? GST_CLOCK_EARLY : GST_CLOCK_OK;
}

GstClockReturn pull_clock_wait_async(GstClock *, GstClockEntry *) { return GST_CLOCK_UNSUPPORTED; }

void pull_clock_unschedule(GstClock *clock, GstClockEntry *entry) {
  g_atomic_int_set(&entry->status, GST_CLOCK_UNSCHEDULED);
  PacingOf(clock).WakeAll();
}

void pull_clock_finalize(GObject *object) {
  delete reinterpret_cast<PullClock *>(object)->pacing;
  G_OBJECT_CLASS(pull_clock_parent_class)->finalize(object);
}

void pull_clock_class_init(PullClockClass *klass) {
  G_OBJECT_CLASS(klass)->finalize = pull_clock_finalize;
  auto *clock_class = GST_CLOCK_CLASS(klass);
  clock_class->get_internal_time = pull_clock_get_internal_time;
  clock_class->wait = pull_clock_wait;
  clock_class->wait_async = pull_clock_wait_async;
  clock_class->unschedule = pull_clock_unschedule;
}

void pull_clock_init(PullClock *self) {
  self->pacing = new std::shared_ptr<PullPacing>;
  GST_OBJECT_FLAG_SET(self, GST_CLOCK_FLAG_CAN_DO_SINGLE_SYNC);
}

}  // namespace

GstClock *MakePullClock(std::shared_ptr<PullPacing> pacing) {
  auto *clock = static_cast<PullClock *>(g_object_new(pull_clock_get_type(), "name", "Zelvo Pull Clock", nullptr));
  *clock->pacing = std::move(pacing);
  return GST_CLOCK(clock);
}

}  // namespace zelvo
