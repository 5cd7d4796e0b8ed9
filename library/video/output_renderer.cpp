#include "video/output_renderer.h"

namespace zelvo {

namespace {

// The mixer has one input stream: the video reaching the renderer.
constexpr uint32_t kOnlyStream = 0;

}  // namespace

Status OutputRenderer::MakeOutput(VideoOutput::Engine engine, VideoOutput::Fit fit, VideoOutput::Surface surface) {
  if (Status status = VideoOutput::Make(engine, fit, surface, &output_); Failed(status)) return status;
  // The graph outlives its renderers, which stop watching when dropped.
  platform::Graph *graph = this->graph();
  output_->OnStillExposed([graph] { graph->PostEvent(platform::EC_REPAINT, 0, 0); });
  return S_OK;
}

void OutputRenderer::Drop() {
  RendererBase::Drop();
  output_.reset();
}

GstPad *OutputRenderer::PictureFormatPad() const {
  MixerStage *stage = mixer();
  return stage ? gst_element_get_static_pad(stage->flip(), "src") : RendererBase::PictureFormatPad();
}

Status OutputRenderer::SetAlpha(uint32_t stream, float alpha) {
  MixerStage *stage = mixer();
  if (!controls_.streams || !stage) return E_FAIL;
  if (stream != kOnlyStream) return E_INVALIDARG;
  return stage->SetAlpha(alpha);
}

float OutputRenderer::GetAlpha(uint32_t stream) {
  MixerStage *stage = mixer();
  return controls_.streams && stage && stream == kOnlyStream ? stage->alpha() : 1.0f;
}

bool OutputRenderer::SetOutputRect(uint32_t stream, const platform::Rect *rect) {
  MixerStage *stage = mixer();
  if (!controls_.streams || !stage || !rect || stream != kOnlyStream) return false;
  // Unknown native size: the rectangle cannot be expressed in the picture.
  if (video_width <= 0 || video_height <= 0) return false;
  // Fractions of the native size in steps of 0.01.
  auto across = [this](int32_t v) { return float(int64_t(v) * 100 / video_width) / 100.0f; };
  auto down = [this](int32_t v) { return float(int64_t(v) * 100 / video_height) / 100.0f; };
  const ZelvoNormalizedRect fractions{across(rect->left), down(rect->top), across(rect->right), down(rect->bottom)};
  return stage->SetOutputRect(fractions, video_width, video_height);
}

bool OutputRenderer::SetOverlayBitmap(const OverlayBitmap *overlay) {
  MixerStage *stage = mixer();
  return stage && overlay && stage->SetOverlay(*overlay);
}

void *OutputRenderer::GetCurrentImage() {
  MixerStage *stage = mixer();
  return stage ? stage->CurrentImage() : nullptr;
}

MixerStage *OutputRenderer::ColorMixer(uint32_t stream) const {
  // The VMR-9 kinds address a mixer input; the EVR has one picture.
  if (!controls_.colors || (controls_.streams && stream != kOnlyStream)) return nullptr;
  return mixer();
}

bool OutputRenderer::GetColorRange(uint32_t stream, ColorRange *range) {
  return range && ColorMixer(stream) && MixerStage::GetColorRange(range);
}

bool OutputRenderer::SetColors(uint32_t stream, const ColorValues *values) {
  MixerStage *stage = ColorMixer(stream);
  return values && stage && stage->SetColors(*values);
}

bool OutputRenderer::GetPictureRect(platform::Rect *rect) const {
  if (!output_ || !rect) return false;
  *rect = output_->PictureArea();
  return true;
}

}  // namespace zelvo
