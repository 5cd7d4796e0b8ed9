// ChannelRegistry: every live channel, newest first, behind one lock, and
// the handle counter that never issues a value twice in a process.
//
// Exports reach a channel only through FindChannel, which pins it: while
// the returned ChannelPin lives, the channel is not destroyed, and no other
// thread runs a call on the same channel (calls on one channel are
// serialised; the same thread may nest calls, as a sync callback does).
// Freeing a channel unlinks it at once, so later lookups fail, then waits
// until the last pin is gone before it tears the channel down.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/library_state.h"
#include "zelvo.h"

namespace zelvo {

class Channel;

// A channel held for the length of one call. Moves, never copies. Use it
// like a pointer for as long as the call needs the channel; it converts to
// `Channel *` only as a named variable, never straight from FindChannel, so
// that the pin cannot be dropped by accident:
//   auto c = FindChannel(handle);   // not: Channel *c = FindChannel(handle)
//   if (!c) return 0;
//   return c->GetState();
class ChannelPin {
 public:
  ChannelPin() = default;
  explicit ChannelPin(Channel *channel);  // pins a channel counted by the registry
  ChannelPin(ChannelPin &&other) noexcept : channel_(std::exchange(other.channel_, nullptr)) {}
  ChannelPin &operator=(ChannelPin &&other) noexcept;
  ChannelPin(const ChannelPin &) = delete;
  ChannelPin &operator=(const ChannelPin &) = delete;
  ~ChannelPin() { Release(); }

  Channel *get() const { return channel_; }
  Channel *operator->() const { return channel_; }
  Channel &operator*() const { return *channel_; }
  operator Channel *() const & { return channel_; }
  // A pin that is not kept would release the channel before it is used.
  operator Channel *() const && = delete;

 private:
  void Release();
  Channel *channel_ = nullptr;
};

class ChannelRegistry {
 public:
  static ChannelRegistry &Instance();

  // Issues the next handle to `channel` and pushes it at the head.
  ChannelHandle Register(std::unique_ptr<Channel> channel);
  // Pins the channel with this handle into `*pin`. Fails, leaving the pin
  // empty, with ZELVO_ERROR_INIT when the library is not initialised and
  // ZELVO_ERROR_HANDLE when no channel has this handle.
  Result Pin(ChannelHandle handle, ChannelPin *pin);
  // Pins `channel` when it is still registered (its graph events are then
  // still wanted); an empty pin otherwise. Stores no error code.
  ChannelPin PinRegistered(const Channel *channel, uint64_t serial);
  // The channel with this handle, unpinned, or null: only for a thread that
  // knows the channel stays alive (tests).
  Channel *Lookup(ChannelHandle handle);
  // Unlinks the channel and hands it over once no call uses it any more.
  // Null when the handle is unknown. A channel pinned by the calling thread
  // itself (freed from its own sync callback) cannot be waited for: it is
  // unlinked, `*deferred` is set, and the thread's last pin destroys it.
  std::unique_ptr<Channel> Unlink(ChannelHandle handle, bool *deferred = nullptr);
  // Unlinks every channel, newest first; each is handed over as Unlink does
  // (channels the calling thread pins are left to their pins).
  std::vector<std::unique_ptr<Channel>> TakeAll();

 private:
  friend class ChannelPin;
  void Unpin(Channel *channel);
  // Waits (with `lock` held on lock_) until no other thread pins `channel`;
  // false when the calling thread pins it itself.
  bool WaitUnpinned(Channel *channel, std::unique_lock<std::mutex> &lock);

  // Guards the list, the counter and every channel's pin count.
  std::mutex lock_;
  std::condition_variable unpinned_;
  Channel *head_ = nullptr;
  uint32_t counter_ = 132456;
};

// The channel a handle names, pinned for the caller's call; empty, with the
// lookup's error code stored, when there is none. Every export that takes a
// ChannelHandle looks it up here and keeps the pin until it returns.
inline ChannelPin FindChannel(ChannelHandle handle) {
  ChannelPin pin;
  Report(ChannelRegistry::Instance().Pin(handle, &pin));
  return pin;
}

}  // namespace zelvo
