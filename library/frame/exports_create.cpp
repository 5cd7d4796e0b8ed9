// The creating exports of file, own-renderer and source-filter channels,
// through the common creation frame.
#include "frame/create_channel.h"
#include "frame/text_argument.h"

using namespace zelvo;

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
