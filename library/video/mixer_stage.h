// MixerStage: the picture controls in front of a platform renderer's
// drawing element. videoflip turns a stream tagged with an orientation
// upright, so everything after it (and the current image) sees the picture
// as it is meant to be shown. videobalance carries the colour controls and the opacity
// of the input stream (blended over black: luma contrast, chroma saturation
// and brightness all scaled by the opacity), videobox places the stream
// inside the output picture, overlaycomposition blends the overlay bitmap,
// and the last frame leaving the stage is kept for GetCurrentImage. Every
// element passes frames through untouched (the same buffer, no conversion
// or copy) while its control is neutral, so the stage costs nothing until
// it is used, and takes and leaves its work between two frames.
#pragma once

#include <gst/gst.h>
#include <gst/video/video-overlay-composition.h>

#include <memory>
#include <mutex>

#include "platform/gst_ref.h"
#include "platform/status.h"
#include "zelvo.h"

namespace zelvo {

class MixerStage {
  using CompositionRef =
      platform::GstRef<GstVideoOverlayComposition, platform::MiniObjectTraits<GstVideoOverlayComposition>>;

 public:
  // The elements of a new stage added to `bin` and linked; null when an
  // element is not installed (nothing is left in the bin then).
  static std::unique_ptr<MixerStage> Make(GstBin *bin);
  ~MixerStage();
  MixerStage(const MixerStage &) = delete;
  MixerStage &operator=(const MixerStage &) = delete;

  GstElement *first() const { return first_; }
  GstElement *last() const { return last_; }
  // The element turning the picture upright: its output's caps give the
  // size of the picture as shown.
  GstElement *flip() const { return flip_; }

  // Opacity of the stream, 0.0 to 1.0; E_INVALIDARG outside.
  Status SetAlpha(float alpha);
  float alpha() const { return alpha_; }
  // Places the `width` x `height` stream at `rect` of the output picture
  // (fractions of it); false for an empty or absurdly small rectangle.
  bool SetOutputRect(const ZelvoNormalizedRect &rect, int32_t width, int32_t height);
  // Range of one ZELVO_COLOR_* control; false for another property.
  static bool GetColorRange(ColorRange *range);
  // All four controls; false when one is outside its range.
  bool SetColors(const ColorValues &values);
  // Shows the overlay (show > 0) or removes it; false for a bitmap that
  // cannot be read or an empty source rectangle.
  bool SetOverlay(const OverlayBitmap &overlay);
  // The last frame as a bitmap block from malloc (32-bit BGRA, top row
  // first); null before the first frame.
  void *CurrentImage();

 private:
  MixerStage() = default;
  void ApplyBalance();
  static GstVideoOverlayComposition *OnDraw(GstElement *, GstSample *sample, gpointer self);
  static GstPadProbeReturn OnFrame(GstPad *pad, GstPadProbeInfo *info, gpointer self);

  GstElement *first_ = nullptr, *flip_ = nullptr, *balance_ = nullptr, *box_ = nullptr, *last_ = nullptr;
  float alpha_ = 1.0f;
  ColorValues colors_{1.0f, 0.0f, 0.0f, 1.0f};

  // Guards the overlay and the last frame, shared with the streaming thread.
  std::mutex lock_;
  platform::BufferRef overlay_pixels_;  // BGRA of the source rectangle, with video meta
  ZelvoNormalizedRect overlay_dest_{};
  float overlay_alpha_ = 1.0f;
  CompositionRef composition_;  // for composed_width_ x composed_height_
  int composed_width_ = 0, composed_height_ = 0;
  platform::BufferRef last_frame_;
  platform::PadRef output_;  // the stage's output, whose caps describe last_frame_
  gulong frame_probe_ = 0;
};

}  // namespace zelvo
