// Full-screen placement of a renderer's child window. Implemented next to
// the other X11 window operations (platform/x11.cpp), on the library's own
// connection; a ReparentChildWindow puts the window back into a parent.
#pragma once

#include <cstdint>

#include "platform/x11.h"

namespace zelvo::platform {

// Lifts `window` out of its parent so that it covers the whole screen above
// the other windows (no window manager decoration); *screen receives the
// screen's rectangle. False without a display or for a window that does
// not exist.
bool CoverScreen(uintptr_t window, Rect *screen);

}  // namespace zelvo::platform
