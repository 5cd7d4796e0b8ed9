// CVideoRenderer: one video output of a channel (its main picture or an
// extra window). Each renderer kind wraps a different sink; the channel and
// the window functions only use the operations below, in this slot order.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <memory>

#include "platform/graph.h"
#include "platform/status.h"
#include "platform/x11.h"

struct OverlayBitmap;
struct ColorRange;
struct ColorValues;

namespace zelvo {

class CVideoRenderer {
 public:
  virtual ~CVideoRenderer() = default;

  virtual int32_t IsReady() const = 0;
  virtual int32_t CanFullscreen() const = 0;
  virtual Status SetFullscreen(int32_t on) = 0;
  // Adds the renderer's filter to `graph` under `name`, drawing into
  // `window`; connects `upstream` to it when given.
  virtual Status Create(platform::Graph *graph, uintptr_t window, GstPad *upstream,
                        const char *name) = 0;
  // After rendering: drops an unconnected filter, reads the native size and
  // frame rate.
  virtual Status CompleteGraph(platform::Graph *graph) = 0;
  // `rect` holds four values (left, top, width, height) for window-mode
  // kinds, (left, top, right, bottom) for the others; null means the
  // window's client rectangle.
  virtual Status SetWindow(uintptr_t window, const int32_t *rect) = 0;
  virtual Status Repaint(uintptr_t window, uintptr_t device_context) = 0;
  virtual Status SetAlpha(uint32_t stream, float alpha) = 0;
  virtual float GetAlpha(uint32_t stream) = 0;
  virtual int32_t SetOverlayBitmap(const OverlayBitmap *overlay) = 0;
  virtual int32_t SetOutputRect(uint32_t stream, const platform::Rect *rect) = 0;
  // A packed 32-bit DIB (BITMAPINFOHEADER + pixels) from malloc, or null.
  virtual void *GetCurrentImage() = 0;
  virtual int32_t GetColorRange(uint32_t stream, ColorRange *range) = 0;
  virtual int32_t SetColors(uint32_t stream, const ColorValues *values) = 0;
  // Where the picture itself is drawn in its window's client area (left,
  // top, right, bottom), inside the rectangle it was last placed at and
  // without the black bars of a kind that keeps the picture's shape: for
  // mapping points of the window to the picture. False for kinds that draw
  // no picture, and once dropped.
  virtual bool GetPictureRect(platform::Rect *rect) const { return false; }

  // Fields shared by every kind.
  uintptr_t window = 0;
  int32_t video_width = 0;
  int32_t video_height = 0;
  const char *filter_name = nullptr;
  CVideoRenderer *next = nullptr;
  int32_t window_id = 0;
  double frame_rate = 0.0;
};

// The renderer class of a renderer kind 1..7; null for any other kind.
std::unique_ptr<CVideoRenderer> MakeVideoRenderer(uint32_t kind);
// The graph name of a renderer kind ("VMR7 Window Mode" ...); kinds outside
// 1..6 give "Video Renderer".
const char *RendererFilterName(uint32_t kind);

// Registers the library's own video sink elements (the null renderer and
// the callback renderer, kinds 6 and 7) with GStreamer, privately to this
// process. Called once at library start-up; later calls do nothing.
void RegisterVideoElements();

}  // namespace zelvo
