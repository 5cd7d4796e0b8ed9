// The library frame's own exports: initialisation and release, version,
// last error code, configuration options, freeing a channel.
#include <gst/gst.h>

#include "audio/time_machine.h"
#include "channel/channel.h"
#include "frame/channel_registry.h"
#include "frame/library_state.h"
#include "frame/library_classes.h"
#include "platform/x11.h"
#include "sources/plugin_registry.h"

using namespace zelvo;

extern "C" {

uint32_t Zelvo_Init(ZelvoWindow owner) {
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

uint32_t Zelvo_GetVersion(void) { return 0x00010202; }

uint32_t Zelvo_ErrorGetCode(void) { return Library().last_error; }

void Zelvo_SetConfig(uint32_t option, uint32_t value) { SetConfigValue(option, value); }

uint32_t Zelvo_GetConfig(uint32_t option) { return GetConfigValue(option); }

uint32_t Zelvo_StreamFree(ChannelHandle handle) {
  if (handle == 0 || !IsInitialised() || !ChannelRegistry::Instance().Lookup(handle)) {
    StoreError(ZELVO_ERROR_HANDLE);
    return 0;
  }
  std::unique_ptr<Channel> channel = ChannelRegistry::Instance().Unlink(handle);
  if (!channel) {
    StoreError(ZELVO_ERROR_HANDLE);
    return 0;
  }
  channel->Teardown();
  return 1;
}

// Capture channels are freed like any other.
uint32_t Zelvo_CaptureFree(ChannelHandle handle) __attribute__((alias("Zelvo_StreamFree")));

}  // extern "C"
