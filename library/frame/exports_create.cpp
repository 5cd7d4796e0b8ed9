// The creating exports of file, own-renderer and source-filter channels,
// through the common creation frame.
#include <new>

#include "channel/channel.h"
#include "frame/channel_registry.h"
#include "frame/library_state.h"
#include "frame/text_argument.h"

using namespace zelvo;

namespace {

// Allocates a channel for `owner` (or the default owner), runs `build` on
// it and registers it under a new handle when the build succeeds. A failed
// build is torn down completely and consumes no handle.
template <class Build>
ChannelHandle CreateChannel(ZelvoWindow owner, uint32_t flags, Build build) {
  std::unique_ptr<Channel> channel(new (std::nothrow) Channel(owner ? owner : Library().default_owner, flags));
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

}  // namespace

extern "C" {

ChannelHandle Zelvo_StreamCreateFile(const void *name, uintptr_t, ZelvoWindow owner, uint32_t flags) {
  if (!IsInitialised()) {
    StoreError(ZELVO_ERROR_INIT);
    return 0;
  }
  if (!name) return 0;
  return CreateChannel(owner, flags, [&](Channel &c) {
    const auto text = TextArgument(name, flags);
    return text && c.BuildFile(*text);
  });
}

ChannelHandle Zelvo_StreamCreateOwnRenderer(const void *name, const OwnRendererCallbacks *callbacks,
                                            uintptr_t user, uint32_t flags) {
  if (!IsInitialised()) {
    StoreError(ZELVO_ERROR_INIT);
    return 0;
  }
  if (!name) return 0;
  flags |= ZELVO_VIDEO_PROCESSING;
  return CreateChannel(Library().default_owner, flags, [&](Channel &c) {
    const auto text = TextArgument(name, flags);
    return text && c.BuildOwnRenderer(*text, callbacks, user);
  });
}

ChannelHandle Zelvo_StreamCreateFilter(const void *name, const void *clsid, ZelvoWindow owner,
                                       uint32_t flags) {
  if (!IsInitialised()) {
    StoreError(ZELVO_ERROR_INIT);
    return 0;
  }
  if (!name && (flags & ZELVO_UNICODE)) return 0;
  return CreateChannel(owner, flags, [&](Channel &c) {
    const auto text = TextArgument(name, flags);
    const auto class_id = TextArgument(clsid, flags);
    return text && class_id && c.BuildFilter(*text, *class_id);
  });
}

}  // extern "C"
