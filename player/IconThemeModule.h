// The interface of an icon-theme module.
//
// A theme is a shared module named "Icons" + theme name + ".so" in the
// folder of the player's executable. It exports one C function,
//
//   const unsigned char *LumivistaIcon(const char *name, size_t *size);
//
// which returns the ICO file data of the icon resource `name` (compared
// without case: "04PLAY", "03PAUSE", "06STOP", "05REWIND", "02FORWARD",
// "07MUTEOFF", "08MUTEON", "09STEPBACKWARD", "10STEPFORWARD") and stores
// its length in bytes in *size, or returns null when the theme lacks that
// icon. The data is owned by the module and stays valid while it is loaded.
#pragma once

#include <cstddef>

extern "C" {
typedef const unsigned char *(*LumivistaIconProc)(const char *name, size_t *size);
}

#define LUMIVISTA_ICON_SYMBOL "LumivistaIcon"
