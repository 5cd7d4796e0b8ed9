// What the endurance programs (soak, fuzz) need as a host of the library: a
// main context pumped for a while, so graph events and sync callbacks arrive,
// and an owner window for the drawing renderer kinds.
#pragma once

#include <X11/Xlib.h>

#include "zelvo.h"

namespace zelvo::soak {

// Iterates the default main context for `ms` milliseconds.
void Pump(int ms);

// A 320x240 window on an X connection of its own (0 without a display).
class OwnerWindow {
 public:
  OwnerWindow();
  ~OwnerWindow();
  OwnerWindow(const OwnerWindow &) = delete;
  OwnerWindow &operator=(const OwnerWindow &) = delete;
  ZelvoWindow id() const { return window_; }

 private:
  Display *display_;
  Window window_ = 0;
};

}  // namespace zelvo::soak
