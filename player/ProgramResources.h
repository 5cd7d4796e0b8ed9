// The program's own pictures, compiled into the executable:
// "XBLANKOFF" and "XBLANKON" (ICO data, the Blank button's pictures),
// "MAINICON" (PNG, the window icon) and "LOGO400X150" (PNG, the logo of the
// about box). Same calling convention as an icon theme's LumivistaIcon.
#pragma once

#include <cstddef>

const unsigned char *ProgramResource(const char *name, size_t *size);
