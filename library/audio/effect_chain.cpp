/*
 * Keeps a channel's effects and sample callbacks in two newest-first lists, each under its own
 * mutex, and runs both in place over each buffer. Process walks the effects under effects_lock_
 * and releases it before RunCallbacks takes callbacks_lock_, so a callback may edit the effect
 * list but not its own. Effects are set up and destroyed outside the lock. walking_thread_ lets an
 * edit made from inside a callback be refused instead of deadlocking on the non-recursive mutex.
 */
#include "audio/effect_chain.h"

#include <algorithm>

#include "audio/effects/denormal_guard.h"
#include "audio/sample_convert.h"

namespace zelvo {

EffectChain::EffectChain(const AudioFormat &format, bool float_callbacks)
    : format_(format), callback_format_(format), float_callbacks_(float_callbacks) {}

EffectChain::~EffectChain() = default;

uint32_t EffectChain::AddEffect(int32_t type) {
  std::unique_ptr<CBaseFX> fx = MakeEffect(type);
  if (!fx) return 0;
  AudioFormat format;
  {
    std::lock_guard<std::mutex> hold(effects_lock_);
    format = format_;
  }
  // Set-up allocates the delay lines: done before the effect is shared.
  if (!fx->Init(format)) return 0;
  std::lock_guard<std::mutex> hold(effects_lock_);
  // The format may have changed while Init ran unlocked, so the effect is brought up to the
  // current format before it joins the list.
  if (!(format_ == format)) fx->FormatChanged(format_);
  // The id is taken only after Init succeeds, so a refused effect uses none.
  const uint32_t id = next_effect_id_++;
  effects_.insert(effects_.begin(), Effect{id, std::move(fx)});
  return id;
}

bool EffectChain::RemoveEffect(uint32_t id) {
  if (id == 0) return false;
  std::unique_ptr<CBaseFX> removed;
  {
    std::lock_guard<std::mutex> hold(effects_lock_);
    const auto found = std::find_if(effects_.begin(), effects_.end(), [id](const Effect &e) { return e.id == id; });
    if (found == effects_.end()) return false;
    removed = std::move(found->fx);
    effects_.erase(found);
  }
  return true;  // `removed` is destroyed here, outside the lock
}

// Callers must hold effects_lock_.
CBaseFX *EffectChain::FindEffect(uint32_t id) {
  for (Effect &e : effects_)
    if (e.id == id) return e.fx.get();
  return nullptr;
}

void EffectChain::SetParameters(uint32_t id, const void *record) {
  if (id == 0 || !record) return;
  std::lock_guard<std::mutex> hold(effects_lock_);
  if (CBaseFX *fx = FindEffect(id)) fx->SetParameters(record);
}

void EffectChain::GetParameters(uint32_t id, void *record) {
  if (id == 0 || !record) return;
  std::lock_guard<std::mutex> hold(effects_lock_);
  if (CBaseFX *fx = FindEffect(id)) fx->GetParameters(record);
}

uint32_t EffectChain::AddCallback(ZelvoDspProc proc, uintptr_t user) {
  // callbacks_lock_ is held for the whole walk, so locking it again from the walking thread would
  // deadlock.
  if (!proc || walking_thread_.load() == std::this_thread::get_id()) return 0;
  std::lock_guard<std::mutex> hold(callbacks_lock_);
  const uint32_t id = next_callback_id_++;
  callbacks_.insert(callbacks_.begin(), Callback{id, proc, user});
  return id;
}

bool EffectChain::RemoveCallback(uint32_t id) {
  if (id == 0 || walking_thread_.load() == std::this_thread::get_id()) return false;
  std::lock_guard<std::mutex> hold(callbacks_lock_);
  const auto found = std::find_if(callbacks_.begin(), callbacks_.end(), [id](const Callback &c) { return c.id == id; });
  if (found == callbacks_.end()) return false;
  callbacks_.erase(found);
  return true;
}

size_t EffectChain::Process(uint8_t *buffer, size_t length) {
  {
    std::lock_guard<std::mutex> hold(effects_lock_);
    // The guard lives only for the effect loop, so the callbacks run with the thread's own float
    // mode. Each effect gets the length the previous one left, and the callbacks get the final
    // length.
    const DenormalGuard flush_denormals;
    for (Effect &e : effects_) length = e.fx->Process(buffer, length);
  }
  RunCallbacks(buffer, length);
  return length;
}

void EffectChain::RunCallbacks(uint8_t *buffer, size_t length) {
  std::lock_guard<std::mutex> hold(callbacks_lock_);
  if (callbacks_.empty()) return;
  // Stored after the lock is taken and cleared before it is released, so it names a thread only
  // while the walk runs.
  walking_thread_.store(std::this_thread::get_id());
  const int bytes = callback_format_.BytesPerSample();
  // Samples pass through unconverted when float delivery is off, when they are already float, or
  // when they are outside the 1..4-byte widths converted here.
  if (!float_callbacks_ || callback_format_.is_float || bytes < 1 || bytes > 4) {
    for (const Callback &c : callbacks_) c.proc(c.id, 0, buffer, uint32_t(length), c.user);
  } else {
    // Integer samples go to the callbacks as float in -1..1 and come back.
    const size_t samples = length / size_t(bytes);
    // The block only grows, so it stops allocating once the largest buffer has been seen. For
    // example, 4096 bytes of 16-bit samples are 2048 samples, handed over as 8192 bytes of float;
    // a trailing partial sample stays untouched.
    if (float_block_.size() < samples) float_block_.resize(samples);
    IntToFloat(buffer, float_block_.data(), samples, bytes);
    for (const Callback &c : callbacks_)
      c.proc(c.id, 0, float_block_.data(), uint32_t(samples * sizeof(float)), c.user);
    FloatToInt(float_block_.data(), buffer, samples, bytes);
  }
  walking_thread_.store(std::thread::id());
}

void EffectChain::FormatChanged(const AudioFormat &format) {
  {
    std::lock_guard<std::mutex> hold(effects_lock_);
    format_ = format;
    for (Effect &e : effects_) e.fx->FormatChanged(format);
  }
  // The two locks are taken one after the other and never nested, so there is no lock order to
  // keep between them.
  std::lock_guard<std::mutex> hold(callbacks_lock_);
  callback_format_ = format;
}

}  // namespace zelvo
