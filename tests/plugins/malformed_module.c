/* Modules the library must refuse (and unload), one per definition:
 * MODULE_KIND3 describes itself as kind 3, MODULE_NO_INFO gives no info,
 * MODULE_STREAM_WITHOUT_CREATE is a stream plug-in without a create
 * function, MODULE_NO_ENTRY does not export ZelvoPlugin at all. */
#include <stdint.h>
#include <stddef.h>

#include "zelvo.h"

#ifdef MODULE_NO_ENTRY
__attribute__((visibility("default"))) int not_a_plugin(void) { return 1; }
#else
#if defined(MODULE_KIND3)
static const ZelvoPluginInfo info = {3, 3, NULL};
#elif defined(MODULE_STREAM_WITHOUT_CREATE)
static const ZelvoPluginInfo info = {2, ZELVO_PLUGIN_STREAM, NULL};
#endif

__attribute__((visibility("default"))) void *ZelvoPlugin(uint32_t selector) {
#ifdef MODULE_NO_INFO
  (void)selector;
  return NULL;
#else
  return selector == ZELVO_PLUGIN_GET_INFO ? (void *)&info : NULL;
#endif
}
#endif
