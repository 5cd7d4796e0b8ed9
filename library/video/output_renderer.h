// OutputRenderer: the renderer kinds that draw through a VideoOutput (kinds
// 1 to 5). The picture controls come from the output's mixer stage; which
// of them a kind offers is fixed by its class: the per-stream opacity and
// output rectangle (the VMR kinds), the colour controls (the VMR-9 kinds
// and the EVR). The overlay bitmap and the current image are common to all.
#pragma once

#include <memory>

#include "video/renderer_base.h"
#include "video/video_output.h"

namespace zelvo {

class OutputRenderer : public RendererBase {
 public:
  Status SetAlpha(uint32_t stream, float alpha) override;
  float GetAlpha(uint32_t stream) override;
  bool SetOverlayBitmap(const OverlayBitmap *overlay) override;
  bool SetOutputRect(uint32_t stream, const platform::Rect *rect) override;
  void *GetCurrentImage() override;
  bool GetColorRange(uint32_t stream, ColorRange *range) override;
  bool SetColors(uint32_t stream, const ColorValues *values) override;
  bool GetPictureRect(platform::Rect *rect) const override;
  bool TakeRescaled() override { return output_ && output_->TakeRescaled(); }

 protected:
  struct Controls {
    bool streams;  // per-stream opacity and output rectangle
    bool colors;   // brightness, contrast, hue, saturation
  };
  explicit OutputRenderer(Controls controls) : controls_(controls) {}
  // Makes output_; an exposed still picture is drawn again and told to the
  // graph as EC_REPAINT.
  Status MakeOutput(VideoOutput::Engine engine, VideoOutput::Fit fit, VideoOutput::Surface surface);
  void Drop() override;
  // The output of the mixer stage's turn: the picture as shown.
  GstPad *PictureFormatPad() const override;
  // The mixer stage of the output; null once dropped.
  MixerStage *mixer() const { return output_ ? output_->mixer() : nullptr; }
  // The colour controls of mixer input `stream`; null when there are none.
  MixerStage *ColorMixer(uint32_t stream) const;

  std::unique_ptr<VideoOutput> output_;

 private:
  const Controls controls_;
};

}  // namespace zelvo
