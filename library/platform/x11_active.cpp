// The window the desktop reports as active (_NET_ACTIVE_WINDOW), used as the
// default owner when a host initialises the library without a window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/x11.h"

namespace zelvo::platform {

uintptr_t ActiveWindow() {
  // A connection of its own, closed at once: this runs once per library
  // initialisation, and a missing display simply means no active window.
  Display *display = XOpenDisplay(nullptr);
  if (!display) return 0;
  uintptr_t active = 0;
  const Atom property = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
  if (property != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1)
      active = uintptr_t(*reinterpret_cast<unsigned long *>(data));
    if (data) XFree(data);
  }
  XCloseDisplay(display);
  return active;
}

}  // namespace zelvo::platform
