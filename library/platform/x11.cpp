// The library's own X11 connection and the window operations of x11.h.
//
// One Display is opened on first use and kept for the life of the process.
// Every call comes from the host's thread, so the connection needs no
// XInitThreads.
//
// The windows the library draws into belong to its host, which may destroy
// them at any time, also while a sink (on its own connection) still draws
// into them or into a child of ours inside them. Xlib's default error
// handler ends the process on any error, so an error handler ignores
// BadWindow and BadDrawable, the errors such a vanished window causes, and
// passes every other error to the handler that was there before (Xlib's
// default one, or the host's own). A host that installs its handler after
// the library's gets all errors itself.
#include "platform/x11.h"

#include <X11/Xlib.h>

namespace zelvo::platform {
namespace {

Display *g_display = nullptr;
XErrorHandler g_previous_handler = nullptr;
// Serial of the last request of our connection that failed with a window
// error; lets a caller that synchronised tell whether its request failed.
unsigned long g_last_window_error_serial = 0;

int IgnoreVanishedWindows(Display *display, XErrorEvent *error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    if (display == g_display) g_last_window_error_serial = error->serial;
    return 0;
  }
  return g_previous_handler ? g_previous_handler(display, error) : 0;
}

Display *SharedDisplay() {
  static bool tried = false;
  if (!tried) {
    tried = true;
    g_display = XOpenDisplay(nullptr);
    if (g_display) g_previous_handler = XSetErrorHandler(IgnoreVanishedWindows);
  }
  return g_display;
}

// Runs `request` and waits for the server's answer; false when the request
// failed with a window error.
template <class Request>
bool Checked(Display *display, Request request) {
  const unsigned long serial = NextRequest(display);
  request();
  XSync(display, False);
  return g_last_window_error_serial < serial;
}

unsigned int Extent(int32_t value) { return value > 0 ? static_cast<unsigned int>(value) : 1u; }

}  // namespace

bool X11Available() { return SharedDisplay() != nullptr; }

bool GetClientRect(uintptr_t window, Rect *rect) {
  Display *display = SharedDisplay();
  if (!display || !window || !rect) return false;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  *rect = Rect{0, 0, attributes.width, attributes.height};
  return true;
}

uintptr_t CreateChildWindow(uintptr_t parent, int32_t x, int32_t y, int32_t width, int32_t height) {
  Display *display = SharedDisplay();
  if (!display || !parent) return 0;
  // No event mask and nothing in do_not_propagate_mask: pointer and key
  // events fall through to the host's window.
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  attributes.border_pixel = 0;
  Window child = 0;
  const bool created = Checked(display, [&] {
    child = XCreateWindow(display, parent, x, y, Extent(width), Extent(height), 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWBackPixel | CWBorderPixel, &attributes);
    XMapWindow(display, child);
  });
  if (!created) return 0;
  return child;
}

void MoveChildWindow(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
  Display *display = SharedDisplay();
  if (!display || !window) return;
  XMoveResizeWindow(display, window, x, y, Extent(width), Extent(height));
  // Synchronous, so that a sink asked for the window's size next (on its
  // own connection) finds the new one.
  XSync(display, False);
}

void ReparentChildWindow(uintptr_t window, uintptr_t parent) {
  Display *display = SharedDisplay();
  if (!display || !window || !parent) return;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = False;
  XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
  XReparentWindow(display, window, parent, 0, 0);
  XMapWindow(display, window);
  XSync(display, False);
}

bool CoverScreen(uintptr_t window, Rect *screen) {
  Display *display = SharedDisplay();
  if (!display || !window || !screen) return false;
  const int number = DefaultScreen(display);
  *screen = Rect{0, 0, DisplayWidth(display, number), DisplayHeight(display, number)};
  // Override-redirect keeps a window manager from framing or moving it.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  return Checked(display, [&] {
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
    XReparentWindow(display, window, RootWindow(display, number), 0, 0);
    XMoveResizeWindow(display, window, 0, 0, Extent(screen->width()), Extent(screen->height()));
    XMapRaised(display, window);
  });
}

void DestroyChildWindow(uintptr_t window) {
  Display *display = SharedDisplay();
  if (!display || !window) return;
  XDestroyWindow(display, window);
  XFlush(display);
}

}  // namespace zelvo::platform
