// CVideoRenderer: one video output of a channel (its main picture or an
// extra window). Each renderer kind wraps a different sink; the channel and
// the window functions only use the operations below, in this slot order.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/graph.h"
#include "platform/status.h"
#include "platform/x11.h"

struct OverlayBitmap;
struct ColorRange;
struct ColorValues;

namespace zelvo {

// Where the video goes in its window, as a caller gives it: four numbers
// that window-mode kinds read as a position and a size and the other kinds
// as two corners. A client rectangle (0, 0, width, height) reads the same
// either way.
struct WindowPlacement {
  int32_t left = 0, top = 0;
  int32_t right_or_width = 0, bottom_or_height = 0;
  // (left, top, width, height): what window-mode kinds read.
  platform::Rect AsPositionAndSize() const { return {left, top, left + right_or_width, top + bottom_or_height}; }
  // (left, top, right, bottom): what the other kinds read.
  platform::Rect AsCorners() const { return {left, top, right_or_width, bottom_or_height}; }
};

class CVideoRenderer {
 public:
  virtual ~CVideoRenderer() = default;

  // Whether the renderer has its filter (false once dropped).
  virtual bool IsReady() const = 0;
  virtual bool CanFullscreen() const = 0;
  virtual Status SetFullscreen(bool on) = 0;
  // Adds the renderer's filter to `graph` under `name`, drawing into
  // `window`; connects `upstream` to it when given.
  virtual Status Create(platform::Graph *graph, uintptr_t window, GstPad *upstream, const char *name) = 0;
  // After rendering: drops an unconnected filter, reads the native size and
  // frame rate.
  virtual Status CompleteGraph(platform::Graph *graph) = 0;
  // Places the video in `window` (0: the current one); a null placement
  // means the window's client rectangle.
  virtual Status SetWindow(uintptr_t window, const WindowPlacement *placement) = 0;
  virtual Status Repaint(uintptr_t window, uintptr_t device_context) = 0;
  virtual Status SetAlpha(uint32_t stream, float alpha) = 0;
  virtual float GetAlpha(uint32_t stream) = 0;
  virtual bool SetOverlayBitmap(const OverlayBitmap *overlay) = 0;
  virtual bool SetOutputRect(uint32_t stream, const platform::Rect *rect) = 0;
  // A packed 32-bit DIB (BITMAPINFOHEADER + pixels) from malloc, or null.
  virtual void *GetCurrentImage() = 0;
  virtual bool GetColorRange(uint32_t stream, ColorRange *range) = 0;
  virtual bool SetColors(uint32_t stream, const ColorValues *values) = 0;
  // Where the picture itself is drawn in its window's client area (left,
  // top, right, bottom), inside the rectangle it was last placed at and
  // without the black bars of a kind that keeps the picture's shape: for
  // mapping points of the window to the picture. False for kinds that draw
  // no picture, and once dropped.
  virtual bool GetPictureRect(platform::Rect *rect) const { return false; }
  // True once after a placement changed the size frames are scaled to
  // before they reach the drawing element: a picture that is not moving
  // keeps its old size until a frame passes again. Asking clears it.
  virtual bool TakeRescaled() { return false; }

  // Fields shared by every kind.
  uintptr_t window = 0;
  int32_t video_width = 0;
  int32_t video_height = 0;
  const char *filter_name = nullptr;
  CVideoRenderer *next = nullptr;
  int32_t window_id = 0;
  double frame_rate = 0.0;
};

// One renderer kind: its ZELVO_RENDERER_* constant, the graph name of its
// filter, the class id of that filter's class and what creating the class
// by that id alone makes. For the library's own renderers that is their
// element; the platform's renderers are made as the element the kind draws
// with, without the mixer stage in front of it (on its own it shows the
// picture in a window of its own). Kinds drawing with the same platform
// renderer share its id.
struct RendererKind {
  uint32_t kind;
  const char *graph_name;
  const char *class_id;
  GstElement *(*make_filter)();  // a floating reference, or null
  std::unique_ptr<CVideoRenderer> (*make)();
};
// Every renderer kind, ZELVO_RENDERER_VMR7_WINDOWED to ZELVO_RENDERER_CALLBACK.
std::span<const RendererKind> RendererKinds();

// The renderer class of a renderer kind; null for an unknown kind.
std::unique_ptr<CVideoRenderer> MakeVideoRenderer(uint32_t kind);
// The graph name of a renderer kind ("VMR7 Window Mode" ...); an unknown
// kind gives the callback renderer's, "Video Renderer".
const char *RendererFilterName(uint32_t kind);

// Registers the library's own video sink elements (the null renderer and
// the callback renderer, kinds 6 and 7) with GStreamer, privately to this
// process. Called once at library start-up; later calls do nothing.
void RegisterVideoElements();

}  // namespace zelvo
