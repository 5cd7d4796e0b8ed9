#include "soak/endurance_host.h"

#include <glib.h>

namespace zelvo::soak {

void Pump(int ms) {
  const gint64 end = g_get_monotonic_time() + gint64(ms) * 1000;
  while (g_get_monotonic_time() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
}

OwnerWindow::OwnerWindow() : display_(XOpenDisplay(nullptr)) {
  if (!display_) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 320, 240, 0, 0, 0);
  XMapWindow(display_, window_);
  XSync(display_, False);
}

OwnerWindow::~OwnerWindow() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

}  // namespace zelvo::soak
