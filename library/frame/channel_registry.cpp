#include "frame/channel_registry.h"

#include "channel/channel.h"
#include "frame/library_state.h"

namespace zelvo {

ChannelRegistry &ChannelRegistry::Instance() {
  static ChannelRegistry registry;
  return registry;
}

ChannelHandle ChannelRegistry::Register(std::unique_ptr<Channel> channel) {
  std::lock_guard lock(lock_);
  Channel *raw = channel.release();
  raw->handle = ++counter_;
  raw->next = head_;
  head_ = raw;
  return raw->handle;
}

Channel *ChannelRegistry::Lookup(ChannelHandle handle) {
  if (!IsInitialised()) {
    StoreError(ZELVO_ERROR_INIT);
    return nullptr;
  }
  std::lock_guard lock(lock_);
  for (Channel *c = head_; c; c = c->next)
    if (c->handle == handle) return c;
  StoreError(ZELVO_ERROR_HANDLE);
  return nullptr;
}

std::unique_ptr<Channel> ChannelRegistry::Unlink(ChannelHandle handle) {
  std::lock_guard lock(lock_);
  for (Channel **link = &head_; *link; link = &(*link)->next) {
    if ((*link)->handle == handle) {
      Channel *found = *link;
      *link = found->next;
      found->next = nullptr;
      return std::unique_ptr<Channel>(found);
    }
  }
  return nullptr;
}

std::vector<std::unique_ptr<Channel>> ChannelRegistry::TakeAll() {
  std::lock_guard lock(lock_);
  std::vector<std::unique_ptr<Channel>> all;
  while (head_) {
    Channel *c = head_;
    head_ = c->next;
    c->next = nullptr;
    all.emplace_back(c);
  }
  return all;
}

}  // namespace zelvo
