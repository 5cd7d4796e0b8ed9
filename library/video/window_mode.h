// The window-mode kinds: VMR7WindowMode (1, X11 software path) and
// VMR9WindowMode (2, OpenGL where it helps, gl_choice.h). The picture
// lives in a child window of the owner that SetWindow places at (left,
// top) with a given width and height; the picture is scaled to fill it. Before an owner is known the sink shows
// its own top-level window.
#pragma once

#include "video/output_renderer.h"

namespace zelvo {

class WindowModeRenderer : public OutputRenderer {
 public:
  bool CanFullscreen() const override { return true; }
  Status SetFullscreen(bool on) override;
  // `rect` is (left, top, width, height) of the child window.
  Status SetWindow(uintptr_t window, const WindowPlacement *placement) override;

 protected:
  WindowModeRenderer(VideoOutput::Engine engine, bool colors)
      : OutputRenderer({.streams = true, .colors = colors}), engine_(engine) {}
  Status MakeFilter(uintptr_t window, platform::ElementRef *filter) override;

 private:
  const VideoOutput::Engine engine_;
};

// Kind 1: works on any X server, without OpenGL.
class VMR7WindowMode : public WindowModeRenderer {
 public:
  VMR7WindowMode() : WindowModeRenderer(VideoOutput::Engine::Software, false) {}
};

// Kind 2: OpenGL where it helps, else the software path of kind 1.
class VMR9WindowMode : public WindowModeRenderer {
 public:
  VMR9WindowMode() : WindowModeRenderer(VideoOutput::Engine::Gl, true) {}
};

}  // namespace zelvo
