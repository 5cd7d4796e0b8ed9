// Test helpers for on-screen checks: a mapped top-level X11 window of a
// given size, and reading back what the screen shows inside a window.
#pragma once

#include <cstdint>
#include <vector>

namespace zelvo::test {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// Names the colours of the generated quadrant clips, with the tolerance a
// decoded and scaled picture needs; '?' for anything else.
char ColourName(Rgb pixel);

// A top-level window on the test's own X connection, mapped and on screen
// once the constructor returns. Destroyed with the object.
class TestWindow {
 public:
  TestWindow(int width, int height);
  ~TestWindow();
  TestWindow(const TestWindow &) = delete;
  TestWindow &operator=(const TestWindow &) = delete;

  uintptr_t id() const { return window_; }
  // Moves the window on the screen (windows read back side by side must
  // not cover each other).
  void Move(int x, int y);
  bool mapped() const { return mapped_; }

 private:
  uintptr_t window_ = 0;
  bool mapped_ = false;
};

// The colour the screen shows at (x, y) of `window` (child windows
// included); black for a point off screen or a window that does not exist.
Rgb ReadPixel(uintptr_t window, int x, int y);
// A width x height block starting at (x, y) of `window`, row by row.
std::vector<Rgb> ReadRegion(uintptr_t window, int x, int y, int width, int height);

// The direct child windows of `window` with their geometry relative to it.
struct ChildGeometry {
  uintptr_t id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
  // Some client selected pointer or key events on the window, or the window
  // keeps them from its parent: either way they never reach the parent.
  bool takes_input = false;
};
std::vector<ChildGeometry> ChildWindows(uintptr_t window);

}  // namespace zelvo::test
