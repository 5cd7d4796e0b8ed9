#include "support/x11_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <glib.h>

#include <algorithm>

namespace zelvo::test {
namespace {

Display *TestDisplay() {
  static Display *display = XOpenDisplay(nullptr);
  return display;
}

// Converts one pixel of an image in the server's TrueColor layout.
Rgb ToRgb(XImage *image, int x, int y) {
  const unsigned long pixel = XGetPixel(image, x, y);
  auto channel = [pixel](unsigned long mask) -> uint8_t {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / max);
  };
  return Rgb{channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask)};
}

}  // namespace

char ColourName(Rgb p) {
  if (p.r > 200 && p.g > 200 && p.b > 200) return 'W';
  if (p.r < 40 && p.g < 40 && p.b < 40) return 'K';
  if (p.r > 150 && p.g < 80 && p.b < 80) return 'R';
  if (p.g > 90 && p.r < 80 && p.b < 80) return 'G';
  if (p.b > 150 && p.r < 80 && p.g < 80) return 'B';
  return '?';
}

TestWindow::TestWindow(int width, int height) {
  Display *display = TestDisplay();
  if (!display) return;
  const int screen = DefaultScreen(display);
  window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                BlackPixel(display, screen), BlackPixel(display, screen));
  XSelectInput(display, window_, StructureNotifyMask);
  XMapWindow(display, window_);
  XFlush(display);
  const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  XEvent event;
  while (!mapped_ && g_get_monotonic_time() < deadline) {
    if (XCheckTypedWindowEvent(display, window_, MapNotify, &event))
      mapped_ = true;
    else
      g_usleep(2000);
  }
}

TestWindow::~TestWindow() {
  if (Display *display = TestDisplay(); display && window_) {
    XDestroyWindow(display, window_);
    XSync(display, False);
  }
}

void TestWindow::Move(int x, int y) {
  if (Display *display = TestDisplay(); display && window_) {
    XMoveWindow(display, window_, x, y);
    XSync(display, False);
  }
}

std::vector<Rgb> ReadRegion(uintptr_t window, int x, int y, int width, int height) {
  std::vector<Rgb> pixels(std::max(0, width * height));
  Display *display = TestDisplay();
  if (!display || !window || pixels.empty()) return pixels;
  XSync(display, False);
  const Window root = DefaultRootWindow(display);
  int root_x = 0, root_y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, root, x, y, &root_x, &root_y, &child)) return pixels;
  // The screen itself is read, so whatever other clients drew counts.
  const int screen_width = DisplayWidth(display, DefaultScreen(display));
  const int screen_height = DisplayHeight(display, DefaultScreen(display));
  const int left = std::max(root_x, 0), top = std::max(root_y, 0);
  const int right = std::min(root_x + width, screen_width);
  const int bottom = std::min(root_y + height, screen_height);
  if (right <= left || bottom <= top) return pixels;
  XImage *image = XGetImage(display, root, left, top, right - left, bottom - top, AllPlanes, ZPixmap);
  if (!image) return pixels;
  for (int row = top; row < bottom; ++row)
    for (int column = left; column < right; ++column)
      pixels[(row - root_y) * width + (column - root_x)] = ToRgb(image, column - left, row - top);
  XDestroyImage(image);
  return pixels;
}

Rgb ReadPixel(uintptr_t window, int x, int y) { return ReadRegion(window, x, y, 1, 1)[0]; }

std::vector<ChildGeometry> ChildWindows(uintptr_t window) {
  std::vector<ChildGeometry> result;
  Display *display = TestDisplay();
  if (!display || !window) return result;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  XSync(display, False);
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return result;
  const long input = ButtonPressMask | ButtonReleaseMask | KeyPressMask | KeyReleaseMask | PointerMotionMask;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    const bool takes_input =
        (attributes.all_event_masks & input) != 0 || (attributes.do_not_propagate_mask & input) != 0;
    result.push_back(ChildGeometry{children[i], attributes.x, attributes.y, attributes.width, attributes.height,
                                   attributes.map_state == IsViewable, takes_input});
  }
  if (children) XFree(children);
  return result;
}

}  // namespace zelvo::test
