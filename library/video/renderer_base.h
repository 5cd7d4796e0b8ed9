// RendererBase: what every renderer kind shares. It adds the kind's filter to
// the graph and connects it, watches the size of the video reaching it
// (EC_VIDEO_SIZE_CHANGED), drops the filter when nothing feeds it, reads the
// native size and frame rate after rendering, and answers every operation a
// kind does not support with its neutral value.
#pragma once

#include <string>

#include "platform/gst_ref.h"
#include "video/video_renderer.h"

namespace zelvo {

// Frames per second assumed when the stream does not say (a 0/1 rate).
inline constexpr double kDefaultFrameRate = 25.0;

class RendererBase : public CVideoRenderer {
 public:
  ~RendererBase() override;

  bool IsReady() const override { return bool(filter_); }
  bool CanFullscreen() const override { return false; }
  Status SetFullscreen(bool on) override { return S_OK; }
  Status Create(platform::Graph *graph, uintptr_t window, GstPad *upstream, const char *name) final;
  Status CompleteGraph(platform::Graph *graph) override;
  Status SetWindow(uintptr_t window, const WindowPlacement *placement) override { return S_OK; }
  Status Repaint(uintptr_t window, uintptr_t device_context) override { return S_OK; }
  // Alpha, overlay bitmap, output rectangle, current image and colours:
  // the answers of a renderer without a mixer (OutputRenderer has one).
  Status SetAlpha(uint32_t stream, float alpha) override { return S_OK; }
  float GetAlpha(uint32_t stream) override { return 1.0f; }
  bool SetOverlayBitmap(const OverlayBitmap *overlay) override { return false; }
  bool SetOutputRect(uint32_t stream, const platform::Rect *rect) override { return false; }
  void *GetCurrentImage() override { return nullptr; }
  bool GetColorRange(uint32_t stream, ColorRange *range) override { return false; }
  bool SetColors(uint32_t stream, const ColorValues *values) override { return false; }

  // The filter this renderer added to its graph; null once dropped.
  GstElement *filter() const { return filter_.get(); }

 protected:
  // Makes the kind's filter, set up to draw into `window`, for graph(). A
  // failure fails Create before anything was added to the graph.
  virtual Status MakeFilter(uintptr_t window, platform::ElementRef *filter) = 0;
  // Fills video width, height and frame rate after rendering; they are 0
  // when called. `removed` tells that the filter was just dropped.
  virtual void ReadNativeFormat(bool removed);
  // Lets go of the filter and whatever the kind keeps for drawing.
  virtual void Drop();
  // A new reference to the pad whose caps describe the picture as the kind
  // shows it (turned upright where the kind turns it); the filter's input
  // unless the kind says otherwise. Asked once, right after MakeFilter.
  virtual GstPad *PictureFormatPad() const;

  // The graph given to Create; null before.
  platform::Graph *graph() const { return graph_; }

  // A new element of `factory`, owned by *element; REGDB_E_CLASSNOTREG when
  // no such element is installed or registered.
  static Status MakeElement(const char *factory, platform::ElementRef *element);
  // Width, height and frame rate of the picture (PictureFormatPad); the
  // rate falls back to kDefaultFrameRate when the stream gives none.
  void ReadCapsFormat(int32_t *width, int32_t *height, double *rate) const;

 private:
  void WatchVideoSize(platform::Graph *graph);

  platform::Graph *graph_ = nullptr;
  platform::ElementRef filter_;
  std::string name_;
  platform::PadRef watched_pad_;
  gulong size_probe_ = 0;
};

}  // namespace zelvo
