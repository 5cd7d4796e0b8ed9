#include "video/video_output.h"

#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <algorithm>

#include "platform/graph.h"
#include "platform/x11_expose.h"
#include "video/gl_choice.h"
#include "video/shared_scaler.h"

namespace zelvo {
namespace {

// Builds "mixer stage [around scaler] ! sink" in a bin with a "sink" ghost
// input (the bin takes references of its own to the elements); empty when
// an element is missing.
platform::ElementRef MakeOutputBin(GstElement *scaler, GstElement *sink, std::unique_ptr<MixerStage> *stage) {
  platform::ElementRef bin = platform::ElementRef::Sink(gst_bin_new(nullptr));
  if (scaler) gst_bin_add(GST_BIN(bin.get()), scaler);
  *stage = MixerStage::Make(GST_BIN(bin.get()), scaler);
  if (!*stage) return {};
  gst_bin_add(GST_BIN(bin.get()), sink);
  gst_element_link((*stage)->last(), sink);
  platform::AddGhostInput(bin.get(), (*stage)->first());
  return bin;
}

}  // namespace

bool GlOutputAvailable() { return !GlRendererName().empty(); }

Status VideoOutput::Make(Engine engine, Fit fit, Surface surface, std::unique_ptr<VideoOutput> *output) {
  if (!platform::X11Available()) return E_FAIL;
  if (engine == Engine::Gl) {
    switch (ChooseGlDrawing()) {
      case GlDrawing::OpenGl:
        break;
      case GlDrawing::Software:
        // ximagesink neither scales nor draws at a render rectangle: the
        // picture goes to a child window covering the rectangle instead.
        engine = Engine::Software;
        surface = Surface::ChildWindow;
        break;
      case GlDrawing::Unavailable:
        return E_FAIL;
    }
  }
  std::unique_ptr<VideoOutput> made(new VideoOutput(engine, fit, surface));
  const Status status = engine == Engine::Software ? made->MakeSoftwareFilter(fit) : made->MakeGlFilter(fit);
  if (Failed(status)) return status;
  *output = std::move(made);
  return S_OK;
}

Status VideoOutput::MakeSoftwareFilter(Fit fit) {
  using platform::Graph;
  // One step scales the picture to the size on screen and converts its
  // colours for the screen; windows of the graph that show the same frame
  // at the same size share that work (shared_scaler.h).
  const platform::ElementRef scale = Graph::Make(kSharedScalerFactory);
  const platform::ElementRef sink = Graph::Make("ximagesink");
  if (!scale || !sink) return REGDB_E_CLASSNOTREG;
  // Letter-boxing is scaling to the largest size of the picture's shape
  // that fits, with black borders; otherwise the picture fills the area.
  g_object_set(scale.get(), "add-borders", fit == Fit::LetterBox, nullptr);
  // The sink leaves the host's input alone: pointer and key events go on to
  // the host's window.
  g_object_set(sink.get(), "handle-events", FALSE, "force-aspect-ratio", FALSE, nullptr);
  sink_ = sink;
  filter_ = MakeOutputBin(scale.get(), sink.get(), &mixer_);
  if (!filter_) return REGDB_E_CLASSNOTREG;
  scaler_ = scale.get();
  return S_OK;
}

Status VideoOutput::MakeGlFilter(Fit fit) {
  const platform::ElementRef sink = platform::Graph::Make("glimagesink");
  if (!sink) return REGDB_E_CLASSNOTREG;
  g_object_set(sink.get(), "handle-events", FALSE, "force-aspect-ratio", fit == Fit::LetterBox, nullptr);
  sink_ = sink;
  filter_ = MakeOutputBin(nullptr, sink.get(), &mixer_);
  return filter_ ? S_OK : REGDB_E_CLASSNOTREG;
}

VideoOutput::~VideoOutput() {
  platform::UnwatchExposures(exposure_watch_);
  mixer_.reset();
  if (child_) platform::DestroyChildWindow(child_);
}

void VideoOutput::SetWindow(uintptr_t window) {
  if (!window || window == window_) return;
  window_ = window;
  if (surface_ == Surface::RenderRectangle) {
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(Overlay()), window);
    WatchSurface(window);
    return;
  }
  if (child_) {
    if (!fullscreen_) {
      platform::ReparentChildWindow(child_, window);
      Place(area_);
    }
    return;
  }
  platform::Rect client;
  if (!platform::GetClientRect(window, &client)) return;
  child_ = platform::CreateChildWindow(window, 0, 0, client.width(), client.height());
  if (!child_) return;
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(Overlay()), child_);
  WatchSurface(child_);
  Place(client);
}

void VideoOutput::Place(const platform::Rect &area) {
  area_ = area;
  const int32_t width = std::max(area.width(), 1), height = std::max(area.height(), 1);
  if (surface_ == Surface::RenderRectangle) {
    gst_video_overlay_set_render_rectangle(GST_VIDEO_OVERLAY(Overlay()), area.left, area.top, width, height);
  } else if (child_ && !fullscreen_) {
    platform::MoveChildWindow(child_, area.left, area.top, width, height);
    FitFrames(width, height);
  }
  Expose();
}

platform::Rect VideoOutput::PictureArea() const {
  if (fit_ == Fit::Stretch || !mixer_) return area_;
  const platform::PadRef shown = platform::PadRef::Adopt(gst_element_get_static_pad(mixer_->flip(), "src"));
  const platform::CapsRef caps = platform::CapsRef::Adopt(gst_pad_get_current_caps(shown.get()));
  GstVideoInfo info;
  if (!caps || !gst_video_info_from_caps(&info, caps.get()) || info.width <= 0 || info.height <= 0 || info.par_n <= 0 ||
      info.par_d <= 0)
    return area_;
  // The shape on screen: width x par_n : height x par_d, as the sinks and
  // the scaler's borders keep it, centred in the area.
  const FitRect fit =
      LetterBox(int64_t(info.width) * info.par_n, int64_t(info.height) * info.par_d, area_.width(), area_.height());
  platform::Rect picture;
  picture.left = area_.left + fit.x;
  picture.top = area_.top + fit.y;
  picture.right = picture.left + fit.width;
  picture.bottom = picture.top + fit.height;
  return picture;
}

void VideoOutput::FitFrames(int32_t width, int32_t height) {
  if (engine_ == Engine::Gl) {
    gst_video_overlay_set_render_rectangle(GST_VIDEO_OVERLAY(Overlay()), 0, 0, width, height);
    return;
  }
  // The software path scales once, straight to the size on screen.
  if (width == scaled_width_ && height == scaled_height_) return;
  scaled_width_ = width;
  scaled_height_ = height;
  rescaled_ = true;
  SharedScalerSetSize(scaler_, width, height);
}

Status VideoOutput::SetFullscreen(bool on) {
  if (surface_ != Surface::ChildWindow) return E_NOTIMPL;
  if (!child_) return E_FAIL;
  if (on == fullscreen_) return S_OK;
  if (on) {
    platform::Rect screen;
    if (!platform::CoverScreen(child_, &screen)) return E_FAIL;
    fullscreen_ = true;
    FitFrames(screen.width(), screen.height());
    Expose();
  } else {
    fullscreen_ = false;
    platform::ReparentChildWindow(child_, window_);
    Place(area_);
  }
  return S_OK;
}

void VideoOutput::OnStillExposed(std::function<void()> repainted) { repainted_ = std::move(repainted); }

void VideoOutput::WatchSurface(uintptr_t surface) {
  platform::UnwatchExposures(exposure_watch_);
  exposure_watch_ = platform::WatchExposures(surface, [this] { Exposed(); });
}

void VideoOutput::Exposed() {
  // While frames flow the next one draws over the exposed part anyway.
  GstState state = GST_STATE_NULL;
  gst_element_get_state(Overlay(), &state, nullptr, 0);
  if (state == GST_STATE_PLAYING) return;
  gst_video_overlay_expose(GST_VIDEO_OVERLAY(Overlay()));
  if (repainted_) repainted_();
}

void VideoOutput::Expose() {
  if (window_) gst_video_overlay_expose(GST_VIDEO_OVERLAY(Overlay()));
}

}  // namespace zelvo
