// EffectChain: a channel's effects and sample callbacks, run over every
// buffer of its effects element. Callers edit the chain from their threads
// while the streaming thread runs it; each list has its own lock, held by
// the streaming thread only while it walks that list, and effects are built
// and destroyed outside the locks, so an edit stalls a buffer for no more
// than a list insertion.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/effects/base_fx.h"
#include "zelvo.h"

namespace zelvo {

class EffectChain {
 public:
  static constexpr uint32_t kFirstEffectId = 324571;
  static constexpr uint32_t kFirstCallbackId = 324187;

  // `format` is the stream's format now (known); `float_callbacks` hands
  // integer samples to the callbacks as 32-bit float.
  EffectChain(const AudioFormat &format, bool float_callbacks);
  ~EffectChain();
  EffectChain(const EffectChain &) = delete;
  EffectChain &operator=(const EffectChain &) = delete;

  // Adds an effect of `type` (ZELVO_FX_*) at the head; its id, or 0 when
  // the type is unknown or the effect refuses the format (no id used).
  uint32_t AddEffect(int32_t type);
  // True when the effect was found, unlinked and destroyed.
  bool RemoveEffect(uint32_t id);
  // Parameter records of effect `id`; nothing happens for an unknown id or
  // a null record.
  void SetParameters(uint32_t id, const void *record);
  void GetParameters(uint32_t id, void *record);

  // Adds a sample callback at the head of its list; its id, or 0 when
  // `proc` is null or the call comes from inside a callback of this chain.
  uint32_t AddCallback(ZelvoDspProc proc, uintptr_t user);
  // True when found; once it returns the callback is not running and is
  // never called again. False from inside a callback of this chain (the
  // list is in use on this very thread).
  bool RemoveCallback(uint32_t id);

  // Runs the effects newest first, then the callbacks newest first, over
  // `length` bytes in place; returns the bytes now valid (<= length).
  size_t Process(uint8_t *buffer, size_t length);
  // The stream's format changed: every effect and the callbacks' float
  // conversion follow it.
  void FormatChanged(const AudioFormat &format);

 private:
  struct Effect {
    uint32_t id;
    std::unique_ptr<CBaseFX> fx;
  };
  struct Callback {
    uint32_t id;
    ZelvoDspProc proc;
    uintptr_t user;
  };

  CBaseFX *FindEffect(uint32_t id);
  void RunCallbacks(uint8_t *buffer, size_t length);

  // effects_lock_ guards the effect list, the next effect id and format_.
  std::mutex effects_lock_;
  std::vector<Effect> effects_;  // newest first
  uint32_t next_effect_id_ = kFirstEffectId;
  AudioFormat format_;
  // End of what effects_lock_ guards.

  // callbacks_lock_ guards the callback list, the next callback id, the
  // float block and callback_format_.
  std::mutex callbacks_lock_;
  std::vector<Callback> callbacks_;  // newest first
  uint32_t next_callback_id_ = kFirstCallbackId;
  std::vector<float> float_block_;
  AudioFormat callback_format_;
  // End of what callbacks_lock_ guards.

  // The thread calling the callbacks right now, read without the lock so
  // that an edit from inside a callback is refused instead of deadlocking.
  std::atomic<std::thread::id> walking_thread_;

  const bool float_callbacks_;
};

}  // namespace zelvo
