// The few X11 window operations the library needs: a shared connection,
// child windows for the window-mode renderers, client rectangles. Window
// handles are X11 window ids carried in a uintptr_t; 0 means none.
#pragma once

#include <cstdint>

namespace zelvo::platform {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
};

// False when no X display can be opened (a headless host).
bool X11Available();
// A client rectangle: (0, 0, width, height) of the window. False for a
// window that does not exist.
bool GetClientRect(uintptr_t window, Rect *rect);
// Creates a black, mapped child window of `parent`; 0 on failure.
uintptr_t CreateChildWindow(uintptr_t parent, int32_t x, int32_t y, int32_t width, int32_t height);
void MoveChildWindow(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height);
void ReparentChildWindow(uintptr_t window, uintptr_t parent);
void DestroyChildWindow(uintptr_t window);
// Lifts `window` out of its parent so that it covers the whole screen above
// the other windows (no window manager decoration); *screen receives the
// screen's rectangle. ReparentChildWindow puts it back. False without a
// display or for a window that does not exist.
bool CoverScreen(uintptr_t window, Rect *screen);
// The window the desktop reports as active; 0 when none or no display.
uintptr_t ActiveWindow();

}  // namespace zelvo::platform
