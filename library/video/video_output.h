// VideoOutput: what draws the picture of the platform renderer kinds, and
// where. The engine is either the X11 software path (one scaling and
// conversion step straight to the size of the picture, shared between
// windows of the same size, then ximagesink) or OpenGL (glimagesink) where
// OpenGL helps (gl_choice.h). The surface is either a child window of the
// host's window that the output owns and places, or the host's window
// itself with the picture at a render rectangle. The mixer stage's controls
// sit around the scaling step (mixer_stage.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/gst_ref.h"
#include "platform/status.h"
#include "platform/x11.h"
#include "video/mixer_stage.h"

namespace zelvo {

class VideoOutput {
 public:
  enum class Engine { Software, Gl };
  // Stretch fills the area; LetterBox keeps the picture's shape inside it,
  // with black bars.
  enum class Fit { Stretch, LetterBox };
  enum class Surface { ChildWindow, RenderRectangle };

  // A new output; fails when the engine cannot work on this system (no X
  // display, OpenGL demanded and missing), before anything was made. An
  // OpenGL output where OpenGL does not help is a software one drawing into
  // a child window.
  static Status Make(Engine engine, Fit fit, Surface surface, std::unique_ptr<VideoOutput> *output);
  ~VideoOutput();
  VideoOutput(const VideoOutput &) = delete;
  VideoOutput &operator=(const VideoOutput &) = delete;

  // The filter to add to the graph: a bin or a sink with one "sink" input.
  GstElement *filter() const { return filter_.get(); }
  MixerStage *mixer() const { return mixer_.get(); }
  // Where the picture is in the window (left, top, right, bottom), as last
  // placed (full screen does not change it).
  platform::Rect area() const { return area_; }
  // Where the picture itself is in the window: the whole area when it is
  // stretched, the part of it between the black bars when it keeps its
  // shape (the whole area while the shape is not known yet).
  platform::Rect PictureArea() const;

  // Draws into `window` from now on; 0 is ignored. Until a window is given
  // the sink opens a top-level window of its own.
  void SetWindow(uintptr_t window);
  // Puts the picture at `area` of the window (left, top, right, bottom).
  void Place(const platform::Rect &area);
  // Draws the last frame again.
  void Expose();
  // The surface the picture is drawn on was exposed while no frames flow
  // (paused, stopped): the output has drawn its last frame again and calls
  // `repainted`, on a thread of its own, to tell its owner.
  void OnStillExposed(std::function<void()> repainted);
  // True once after the size the frames are scaled to changed (software
  // engine: the last frame in the sink has the old size).
  bool TakeRescaled() { return std::exchange(rescaled_, false); }
  // Child-window surface: the picture covers the whole screen, or goes back
  // to its area of the window. E_NOTIMPL for a render rectangle, E_FAIL
  // before a window was given.
  Status SetFullscreen(bool on);

 private:
  VideoOutput(Engine engine, Fit fit, Surface surface) : engine_(engine), fit_(fit), surface_(surface) {}
  Status MakeSoftwareFilter(Fit fit);
  Status MakeGlFilter(Fit fit);
  GstElement *Overlay() const { return sink_.get(); }
  // Watches `surface` (the child window or the host's) for exposure.
  void WatchSurface(uintptr_t surface);
  void Exposed();
  // Makes the frames `width` x `height`: the software path scales to it,
  // the GL sink draws over all of its child window.
  void FitFrames(int32_t width, int32_t height);

  const Engine engine_;
  const Fit fit_;
  const Surface surface_;
  platform::ElementRef filter_;
  platform::ElementRef sink_;                     // the element drawing the frames
  std::unique_ptr<MixerStage> mixer_;             // its elements live in filter_
  GstElement *scaler_ = nullptr;                  // software engine: the scaling step, inside filter_
  int32_t scaled_width_ = 0, scaled_height_ = 0;  // what scaler_ scales to
  bool rescaled_ = false;
  uintptr_t window_ = 0;
  uintptr_t child_ = 0;
  platform::Rect area_;
  bool fullscreen_ = false;
  uint64_t exposure_watch_ = 0;
  std::function<void()> repainted_;  // set before the surface is watched
};

// Whether a GL context can be made on the display (glimagesink could
// draw). Tested once per process.
bool GlOutputAvailable();

}  // namespace zelvo
