// The virtual-camera link on X11. Each call opens a connection of its own
// and closes it after the server has answered, so a call never interleaves
// with the library's shared connection and returns only once the component
// can read what was sent.
#include "platform/x11_vcam.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>

#include "platform/x11.h"
#include "zelvo.h"

namespace zelvo::platform {

namespace {

// A connection of its own for one call; errors about a window that went
// away are ignored by the library's error handler (installed with the
// shared connection).
class Connection {
 public:
  Connection() : display_(X11Available() ? XOpenDisplay(nullptr) : nullptr) {}
  ~Connection() {
    if (display_) XCloseDisplay(display_);
  }
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;
  Display *get() const { return display_; }

 private:
  Display *display_;
};

bool HasTitle(Display *display, Window window, const char *title) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  for (auto [property, type] : {std::pair{net_name, utf8}, std::pair{Atom(XA_WM_NAME), Atom(AnyPropertyType)}}) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    const bool read = XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count,
                                         &remaining, &data) == Success;
    const bool match = read && data && format == 8 && std::string(reinterpret_cast<char *>(data), count) == title;
    if (data) XFree(data);
    if (match) return true;
  }
  return false;
}

// Top-level windows are the root's children; under a window manager the
// client window may sit one level down, inside its frame.
Window FindTitled(Display *display, Window parent, const char *title, int depth) {
  Window root = 0, parent_of = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &parent_of, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i)
    if (HasTitle(display, children[i], title)) found = children[i];
  for (unsigned int i = 0; i < count && !found && depth > 0; ++i)
    found = FindTitled(display, children[i], title, depth - 1);
  if (children) XFree(children);
  return found;
}

void FillMessage(Display *display, Window window, XEvent *event) {
  std::memset(event, 0, sizeof *event);
  event->xclient.type = ClientMessage;
  event->xclient.display = display;
  event->xclient.window = window;
  event->xclient.message_type = XInternAtom(display, "ZELVO_VCAM", False);
  event->xclient.format = 32;
}

// Sends and waits for the server; false when the window is gone.
bool SendAndSync(Display *display, Window window, XEvent *event) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  const bool sent = XSendEvent(display, window, False, NoEventMask, event) != 0;
  XSync(display, False);
  return sent;
}

}  // namespace

uintptr_t FindTopLevelWindow(const char *title) {
  Connection connection;
  Display *display = connection.get();
  if (!display || !title) return 0;
  return FindTitled(display, DefaultRootWindow(display), title, 1);
}

bool SendVCamMessage(uintptr_t window, uint32_t message, uint32_t flags, int64_t value) {
  Connection connection;
  Display *display = connection.get();
  if (!display || !window) return false;
  XEvent event;
  FillMessage(display, Window(window), &event);
  event.xclient.data.l[0] = long(message);
  event.xclient.data.l[1] = long(flags);
  event.xclient.data.l[2] = long(uint32_t(uint64_t(value)));
  event.xclient.data.l[3] = long(uint32_t(uint64_t(value) >> 32));
  return SendAndSync(display, Window(window), &event);
}

bool PushVCamFrame(uintptr_t window, uint64_t value, const void *data, size_t size) {
  Connection connection;
  Display *display = connection.get();
  if (!display || !window || !data) return false;
  const Atom frame = XInternAtom(display, "ZELVO_VCAM_FRAME", False);
  XChangeProperty(display, Window(window), frame, frame, 8, PropModeReplace, static_cast<const unsigned char *>(data),
                  int(size));
  XEvent event;
  FillMessage(display, Window(window), &event);
  event.xclient.data.l[0] = long(ZELVO_VCAM_MSG_FRAME);
  event.xclient.data.l[1] = long(uint32_t(value));
  event.xclient.data.l[2] = long(uint32_t(value >> 32));
  event.xclient.data.l[3] = 1;  // the kind of data: one frame
  event.xclient.data.l[4] = long(size);
  return SendAndSync(display, Window(window), &event);
}

}  // namespace zelvo::platform
