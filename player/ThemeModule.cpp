// The exported entry point of an icon-theme module; the icon table itself
// is generated for each theme.
#include "IconThemeModule.h"
#include "ResourceTable.h"

extern const IconResource GeneratedResources[];
extern const size_t GeneratedResourceCount;

extern "C" __attribute__((visibility("default"))) const unsigned char *LumivistaIcon(const char *name, size_t *size) {
  return FindIconResource(GeneratedResources, GeneratedResourceCount, name, size);
}
