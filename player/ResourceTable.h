// Named binary resources compiled into a module: the icons of an icon
// theme, or the program's own pictures.
#pragma once

#include <cstddef>

struct IconResource {
  const char *Name;
  const unsigned char *Data;
  size_t Size;
};

// The data of the resource called `name` (compared without case) and its
// size in *size, or null when the table has no such resource.
const unsigned char *FindIconResource(const IconResource *table, size_t count, const char *name, size_t *size);
