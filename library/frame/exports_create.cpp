// The creating exports of file, own-renderer and source-filter channels,
// through the common creation frame.
#include "frame/create_channel.h"
#include "frame/text_argument.h"
#include "sources/plugin_registry.h"

using namespace zelvo;

namespace {

// CreateChannel for the file-opening exports: a file whose channel cannot
// be built goes to the stream plug-ins with the caller's name as passed,
// and their handle (or 0) is the result.
template <class Build>
ChannelHandle CreateOrAskStreamPlugins(const void *name, ZelvoWindow owner, uint32_t flags, Build build) {
  bool built = true;
  const ChannelHandle handle = CreateChannel(owner, flags, [&](Channel &c) { return built = build(c); });
  if (handle || built) return handle;
  const std::shared_ptr<PluginRegistry> plugins = PluginRegistry::Current();
  return plugins ? plugins->CreateStream(name, owner ? owner : Library().default_owner.load(), flags) : 0;
}

}  // namespace

extern "C" {

ChannelHandle Zelvo_StreamCreateFile(const void *name, uintptr_t, ZelvoWindow owner, uint32_t flags) {
  if (!IsInitialised()) {
    StoreError(ZELVO_ERROR_INIT);
    return 0;
  }
  if (!name) return 0;
  return CreateOrAskStreamPlugins(name, owner, flags, [&](Channel &c) {
    const auto text = TextArgument(name, flags);
    return text && c.BuildFile(*text);
  });
}

ChannelHandle Zelvo_StreamCreateOwnRenderer(const void *name, const OwnRendererCallbacks *callbacks, uintptr_t user,
                                            uint32_t flags) {
  if (!IsInitialised()) {
    StoreError(ZELVO_ERROR_INIT);
    return 0;
  }
  if (!name) return 0;
  flags |= ZELVO_VIDEO_PROCESSING;
  return CreateOrAskStreamPlugins(name, Library().default_owner, flags, [&](Channel &c) {
    const auto text = TextArgument(name, flags);
    return text && c.BuildOwnRenderer(*text, callbacks, user);
  });
}

ChannelHandle Zelvo_StreamCreateFilter(const void *name, const void *clsid, ZelvoWindow owner, uint32_t flags) {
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
