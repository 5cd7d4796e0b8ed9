// The common frame of every export that creates a channel.
#pragma once

#include <memory>
#include <new>

#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/library_state.h"

namespace zelvo {

// Allocates a channel for `owner` (or the default owner), runs `build` on
// it and registers it under a new handle when the build succeeds. A failed
// build is torn down completely, consumes no handle and returns 0. The
// caller checked that the library is initialised.
template <class Build>
ChannelHandle CreateChannel(ZelvoWindow owner, uint32_t flags, Build build) {
  std::unique_ptr<Channel> channel(new (std::nothrow) Channel(owner ? owner : Library().default_owner.load(), flags));
  if (!channel) {
    StoreError(ZELVO_ERROR_CREATE);
    return 0;
  }
  if (!build(*channel)) {
    channel->Teardown();
    return 0;
  }
  return ChannelRegistry::Instance().Register(std::move(channel));
}

}  // namespace zelvo
