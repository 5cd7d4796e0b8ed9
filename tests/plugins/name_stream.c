/* A stream plug-in that opens names ending in ".zelvostream" (UTF-8, or
 * UTF-16 when the flags carry ZELVO_UNICODE) and returns handle 0x7E57 for
 * them; it records the window and flags of the last call for the tests. */
#include <stdint.h>
#include <string.h>

#include "zelvo.h"

#define STREAM_HANDLE 0x7E57u

static ZelvoWindow last_window;
static uint32_t last_flags, calls;

__attribute__((visibility("default"))) ZelvoWindow name_stream_last_window(void) { return last_window; }
__attribute__((visibility("default"))) uint32_t name_stream_last_flags(void) { return last_flags; }
__attribute__((visibility("default"))) uint32_t name_stream_calls(void) { return calls; }

static int ends_with_suffix(const void *name, uint32_t flags) {
  static const char suffix[] = ".zelvostream";
  const size_t n = sizeof suffix - 1;
  size_t length = 0;
  if (flags & ZELVO_UNICODE) {
    const uint16_t *units = name;
    while (units[length]) ++length;
    if (length < n) return 0;
    for (size_t i = 0; i < n; ++i)
      if (units[length - n + i] != (uint16_t)suffix[i]) return 0;
    return 1;
  }
  length = strlen(name);
  return length >= n && strcmp((const char *)name + length - n, suffix) == 0;
}

static uint32_t create(const void *name, ZelvoWindow window, uint32_t flags) {
  ++calls;
  last_window = window;
  last_flags = flags;
  return ends_with_suffix(name, flags) ? STREAM_HANDLE : 0;
}

static const ZelvoPluginInfo info = {0x5354u, ZELVO_PLUGIN_STREAM, "name stream"};

__attribute__((visibility("default"))) void *ZelvoPlugin(uint32_t selector) {
  switch (selector) {
    case ZELVO_PLUGIN_GET_INFO:
      return (void *)&info;
    case ZELVO_PLUGIN_GET_STREAM:
      return (void *)create;
    default:
      return NULL;
  }
}
