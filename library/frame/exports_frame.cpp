// The library frame's own exports: initialisation and release, version,
// last error code, configuration options, freeing a channel.
#include <gst/gst.h>

#include <mutex>

#include "audio/time_machine.h"
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "frame/library_classes.h"
#include "platform/library_state.h"
#include "platform/x11.h"
#include "sources/plugin_registry.h"

using namespace zelvo;

namespace {
// Initialising and freeing the library, one thread at a time.
std::mutex lifetime_lock;
}  // namespace

extern "C" {

uint32_t Zelvo_Init(ZelvoWindow owner) {
  std::lock_guard lock(lifetime_lock);
  LibraryState &s = Library();
  if (s.initialised) return 1;
  GError *error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    g_printerr("Zelvo: the media framework cannot start: %s\n", error ? error->message : "unknown error");
    g_clear_error(&error);
    StoreError(ZELVO_ERROR_COM);
  } else {
    RegisterLibraryClasses();
    s.initialised = 1;
    StoreError(ZELVO_OK);
  }
  s.default_owner = owner ? owner : platform::ActiveWindow();
  return s.initialised;
}

uint32_t Zelvo_Free(void) {
  std::lock_guard lock(lifetime_lock);
  LibraryState &s = Library();
  if (!s.initialised) {
    StoreError(ZELVO_ERROR_INIT);
    return 0;
  }
  s.initialised = 0;
  StoreError(ZELVO_OK);
  // Newest first, each torn down before it is destroyed.
  for (auto &channel : ChannelRegistry::Instance().TakeAll()) channel->Teardown();
  PluginRegistry::Destroy();
  return 1;
}

uint32_t Zelvo_GetVersion(void) { return ZELVO_VERSION; }

uint32_t Zelvo_ErrorGetCode(void) { return Library().last_error; }

void Zelvo_SetConfig(uint32_t option, uint32_t value) { SetConfigValue(option, value); }

uint32_t Zelvo_GetConfig(uint32_t option) { return GetConfigValue(option); }

uint32_t Zelvo_StreamFree(ChannelHandle handle) {
  // Unlinked first, so no new call finds it; the calls under way on other
  // threads finish before it is torn down.
  bool deferred = false;
  std::unique_ptr<Channel> channel;
  if (handle != 0 && IsInitialised()) channel = ChannelRegistry::Instance().Unlink(handle, &deferred);
  if (!channel && !deferred) {
    StoreError(ZELVO_ERROR_HANDLE);
    return 0;
  }
  if (channel) channel->Teardown();
  return 1;
}

// Capture channels are freed like any other.
uint32_t Zelvo_CaptureFree(ChannelHandle handle) __attribute__((alias("Zelvo_StreamFree")));

}  // extern "C"
