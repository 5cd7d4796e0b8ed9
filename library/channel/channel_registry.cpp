/*
 * Pins lock a channel's recursive call lock and record it in a thread-local list, and the registry
 * counts them under its own lock. Freeing a channel unlinks it first, so no later lookup finds it,
 * then waits on the condition variable until its pin count falls to zero. When the freeing thread
 * pins the channel itself, it marks the channel instead, and the pin that brings the count to zero
 * deletes it.
 */
#include "channel/channel_registry.h"

#include <algorithm>

#include "channel/channel.h"
#include "platform/library_state.h"

namespace zelvo {

namespace {

// The channels the calling thread pins, once per pin (calls nest).
thread_local std::vector<const Channel *> t_pinned;

// Nested calls on one channel leave one entry per pin, so a single match means this thread holds
// at least one pin.
bool PinnedHere(const Channel *channel) {
  return std::find(t_pinned.begin(), t_pinned.end(), channel) != t_pinned.end();
}

}  // namespace

// --- pins -------------------------------------------------------------------

ChannelPin::ChannelPin(Channel *channel) : channel_(channel) {
  // The registry has already raised the pin count before this runs, so an Unlink arriving
  // meanwhile waits for this pin.
  if (!channel_) return;
  channel_->call_lock.lock();
  // Recorded only after the call lock is held; WaitUnpinned reads this list to notice that the
  // freeing thread is itself a pinner.
  t_pinned.push_back(channel_);
}

ChannelPin &ChannelPin::operator=(ChannelPin &&other) noexcept {
  if (this != &other) {
    Release();
    channel_ = std::exchange(other.channel_, nullptr);
  }
  return *this;
}

void ChannelPin::Release() {
  Channel *channel = std::exchange(channel_, nullptr);
  if (!channel) return;
  // Only one entry is erased, so outer nested pins of the same channel stay recorded.
  t_pinned.erase(std::find(t_pinned.begin(), t_pinned.end(), channel));
  // Unlocked before Unpin, because Unpin may delete the channel and with it this mutex.
  channel->call_lock.unlock();
  ChannelRegistry::Instance().Unpin(channel);
}

void ChannelRegistry::Unpin(Channel *channel) {
  bool destroy;
  {
    std::lock_guard lock(lock_);
    destroy = --channel->pins == 0 && channel->release_when_unpinned;
  }
  // Wakes every WaitUnpinned waiter, which then checks its own channel's count.
  unpinned_.notify_all();
  // Freed while its own thread used it: the last pin tears it down.
  if (destroy) delete channel;
}

bool ChannelRegistry::WaitUnpinned(Channel *channel, std::unique_lock<std::mutex> &lock) {
  // Waiting here would never end, since this thread's own pin cannot drop while it waits.
  if (PinnedHere(channel)) {
    channel->release_when_unpinned = true;
    return false;
  }
  unpinned_.wait(lock, [channel] { return channel->pins == 0; });
  return true;
}

// --- the list ---------------------------------------------------------------

ChannelRegistry &ChannelRegistry::Instance() {
  static ChannelRegistry registry;
  return registry;
}

ChannelHandle ChannelRegistry::Register(std::unique_ptr<Channel> channel) {
  std::lock_guard lock(lock_);
  Channel *raw = channel.release();
  // Pre-incremented, so the first handle issued is 132457.
  raw->handle = ++counter_;
  raw->next = head_;
  head_ = raw;
  return raw->handle;
}

Result ChannelRegistry::Pin(ChannelHandle handle, ChannelPin *pin) {
  if (!IsInitialised()) return Result::Failure(ZELVO_ERROR_INIT);
  Channel *found = nullptr;
  {
    std::lock_guard lock(lock_);
    for (Channel *c = head_; c && !found; c = c->next)
      if (c->handle == handle) found = c;
    if (found) ++found->pins;
  }
  if (!found) return Result::Failure(ZELVO_ERROR_HANDLE);
  // Waits here while another thread runs a call on the channel.
  *pin = ChannelPin(found);
  return Result::Success();
}

ChannelPin ChannelRegistry::PinRegistered(const Channel *channel, uint64_t serial) {
  Channel *found = nullptr;
  {
    std::lock_guard lock(lock_);
    // The serial check keeps a later channel at a reused address from receiving a freed channel's
    // events.
    for (Channel *c = head_; c && !found; c = c->next)
      if (c == channel && c->serial == serial) found = c;
    if (found) ++found->pins;
  }
  return ChannelPin(found);
}

Channel *ChannelRegistry::Lookup(ChannelHandle handle) {
  if (!IsInitialised()) return nullptr;
  std::lock_guard lock(lock_);
  for (Channel *c = head_; c; c = c->next)
    if (c->handle == handle) return c;
  return nullptr;
}

std::unique_ptr<Channel> ChannelRegistry::Unlink(ChannelHandle handle, bool *deferred) {
  std::unique_lock lock(lock_);
  for (Channel **link = &head_; *link; link = &(*link)->next) {
    if ((*link)->handle == handle) {
      Channel *found = *link;
      *link = found->next;
      found->next = nullptr;
      const bool waited = WaitUnpinned(found, lock);
      if (deferred) *deferred = !waited;
      // When deferred, null is returned: the last pin now owns the channel.
      return std::unique_ptr<Channel>(waited ? found : nullptr);
    }
  }
  return nullptr;
}

std::vector<std::unique_ptr<Channel>> ChannelRegistry::TakeAll() {
  std::unique_lock lock(lock_);
  // Every channel is unlinked before any wait, so no lookup finds one meanwhile.
  std::vector<Channel *> unlinked;
  while (head_) {
    Channel *c = head_;
    head_ = c->next;
    c->next = nullptr;
    unlinked.push_back(c);
  }
  std::vector<std::unique_ptr<Channel>> all;
  for (Channel *c : unlinked)
    if (WaitUnpinned(c, lock)) all.emplace_back(c);
  return all;
}

}  // namespace zelvo
