#include "ResourceTable.h"

#include <strings.h>

const unsigned char *FindIconResource(const IconResource *table, size_t count, const char *name, size_t *size) {
  if (!name) return nullptr;
  for (size_t i = 0; i < count; ++i) {
    if (strcasecmp(table[i].Name, name) == 0) {
      if (size) *size = table[i].Size;
      return table[i].Data;
    }
  }
  return nullptr;
}
