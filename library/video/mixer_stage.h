// MixerStage: the picture controls around a platform renderer's scaling
// step. In front of it, videoflip turns a stream tagged with an orientation
// upright, so everything after it (and the current image) sees the picture
// as it is meant to be shown, and videobox places the stream inside the
// output picture. videobalance carries the colour controls and the opacity
// of the input stream (blended over black: luma contrast, chroma saturation
// and brightness all scaled by the opacity); it works on whichever side of
// the scaling step costs less: behind it for a window much smaller than the
// picture, in front of it otherwise (see BalanceBehindScaling).
// overlaycomposition blends the overlay bitmap behind the scaling step, at
// the window's size, over the part of the frame the picture covers. The picture as it enters the scaling step is
// kept for GetCurrentImage, which gives it the controls that work behind
// the scaling step at the picture's own size. Every element passes frames
// through untouched (the same buffer, no conversion or copy) while its
// control is neutral, so the stage costs nothing until it is used, and takes
// and leaves its work between two frames. A frame shared with other windows
// is copied before a control changes it.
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
  // The size, pixel shape and format of frames entering or leaving the
  // scaling step.
  struct Picture {
    int32_t width = 0, height = 0, par_n = 1, par_d = 1;
    bool rgb = false;
  };

  // The elements of a new stage added to `bin` and linked in front of and
  // behind `scaler`, an element of `bin` ("add-borders" says whether it keeps
  // the picture's shape), or null where frames are not scaled in the bin;
  // null when an element is not installed (nothing is left in the bin then).
  static std::unique_ptr<MixerStage> Make(GstBin *bin, GstElement *scaler);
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
  // Gives the colours at the opacity to the balance on the cheaper side of
  // the scaling step and neutral values to the other; lock_ held.
  void ApplyBalance();
  bool BalanceBehindScaling() const;
  static GstVideoOverlayComposition *OnDraw(GstElement *element, GstSample *sample, gpointer self);
  static GstPadProbeReturn OnPicture(GstPad *pad, GstPadProbeInfo *info, gpointer self);
  static GstPadProbeReturn OnShown(GstPad *pad, GstPadProbeInfo *info, gpointer self);

  GstElement *first_ = nullptr, *flip_ = nullptr, *balance_ = nullptr, *box_ = nullptr;
  GstElement *scaled_balance_ = nullptr, *last_ = nullptr;  // behind the scaling step
  bool scaled_ = false;                                     // frames are scaled between box_ and scaled_balance_
  bool borders_ = false;                                    // ... keeping the picture's shape

  // Guards the controls, the sizes, the overlay and the last picture,
  // shared with the streaming thread.
  std::mutex lock_;
  float alpha_ = 1.0f;
  ColorValues colors_{1.0f, 0.0f, 0.0f, 1.0f};
  bool placed_ = false;                 // videobox adds borders or crops
  Picture picture_;                     // entering the scaling step
  Picture shown_;                       // leaving it
  platform::BufferRef overlay_pixels_;  // BGRA of the source rectangle, with video meta
  ZelvoNormalizedRect overlay_dest_{};
  float overlay_alpha_ = 1.0f;
  CompositionRef composition_;  // for a picture at composed_ of a frame
  int composed_[4] = {};        // x, y, width, height
  platform::BufferRef last_frame_;
  platform::PadRef picture_pad_;  // where frames enter the scaling step; its caps describe last_frame_
  platform::PadRef shown_pad_;    // where they leave it
  gulong picture_probe_ = 0, shown_probe_ = 0;
};

}  // namespace zelvo
