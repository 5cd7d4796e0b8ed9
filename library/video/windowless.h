// The kinds that draw into the caller's window at a destination rectangle
// (left, top, right, bottom), keeping the picture's shape inside it:
// VMR7Windowless (3, X11 software path), VMR9Windowless (4) and CEVR (5),
// OpenGL where it helps (gl_choice.h).
//
// Kind 4 hands the caller's window to glimagesink with the rectangle as
// render rectangle. ximagesink neither scales nor honours a render
// rectangle, so kind 3 (and kind 4 where it draws without OpenGL) draws
// into a child window covering the rectangle, with the picture scaled and
// letter-boxed to its size in one step. Kind 5 always draws into such a
// child window, which it can lift to cover the screen.
#pragma once

#include "video/output_renderer.h"

namespace zelvo {

class WindowlessRenderer : public OutputRenderer {
 public:
  // `rect` is the destination rectangle (left, top, right, bottom).
  Status SetWindow(uintptr_t window, const WindowPlacement *placement) override;
  Status Repaint(uintptr_t window, uintptr_t device_context) override;
  // Nothing depends on the display mode here; S_FALSE once dropped.
  Status SetFullscreen(bool on) override { return S_FALSE; }

 protected:
  // `dropped_status` is what SetWindow answers once the filter was dropped.
  WindowlessRenderer(VideoOutput::Engine engine, VideoOutput::Surface surface, Status dropped_status, Controls controls)
      : OutputRenderer(controls), engine_(engine), surface_(surface), dropped_status_(dropped_status) {}
  Status MakeFilter(uintptr_t window, platform::ElementRef *filter) override;

 private:
  const VideoOutput::Engine engine_;
  const VideoOutput::Surface surface_;
  const Status dropped_status_;
};

// Kind 3: works on any X server, without OpenGL.
class VMR7Windowless : public WindowlessRenderer {
 public:
  VMR7Windowless()
      : WindowlessRenderer(VideoOutput::Engine::Software, VideoOutput::Surface::ChildWindow, S_OK,
                           {.streams = true, .colors = false}) {}
};

// Kind 4: OpenGL where it helps.
class VMR9Windowless : public WindowlessRenderer {
 public:
  VMR9Windowless()
      : WindowlessRenderer(VideoOutput::Engine::Gl, VideoOutput::Surface::RenderRectangle, S_FALSE,
                           {.streams = true, .colors = true}) {}
};

// Kind 5: OpenGL where it helps.
class CEVR : public WindowlessRenderer {
 public:
  CEVR()
      : WindowlessRenderer(VideoOutput::Engine::Gl, VideoOutput::Surface::ChildWindow, S_OK,
                           {.streams = false, .colors = true}) {}
  bool CanFullscreen() const override { return true; }
  // The picture covers the whole screen, letter-boxed, or goes back to its
  // rectangle; S_FALSE once dropped.
  Status SetFullscreen(bool on) override { return output_ ? output_->SetFullscreen(on) : S_FALSE; }
  Status Repaint(uintptr_t window, uintptr_t device_context) override;
  // This kind has no per-stream alpha: accepted without effect.
  Status SetAlpha(uint32_t stream, float alpha) override { return S_FALSE; }
};

}  // namespace zelvo
