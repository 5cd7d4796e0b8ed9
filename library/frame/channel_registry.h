// ChannelRegistry: every live channel, newest first, behind one lock, and
// the handle counter that never issues a value twice in a process.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "zelvo.h"

namespace zelvo {

class Channel;

class ChannelRegistry {
 public:
  static ChannelRegistry &Instance();

  // Issues the next handle to `channel` and pushes it at the head.
  ChannelHandle Register(std::unique_ptr<Channel> channel);
  // The channel with this handle, or null; stores the lookup's error code
  // (not initialised, unknown handle) when nothing is found.
  Channel *Lookup(ChannelHandle handle);
  // Unlinks and hands over the channel; null when unknown.
  std::unique_ptr<Channel> Unlink(ChannelHandle handle);
  // Unlinks every channel, newest first.
  std::vector<std::unique_ptr<Channel>> TakeAll();

 private:
  // Guards the list and the counter.
  std::mutex lock_;
  Channel *head_ = nullptr;
  uint32_t counter_ = 132456;
};

// The channel a handle names, through the registry's lookup (which stores
// the lookup's error code when nothing is found).
inline Channel *FindChannel(ChannelHandle handle) { return ChannelRegistry::Instance().Lookup(handle); }

}  // namespace zelvo
