#include "video/windowless.h"

namespace zelvo {

Status WindowlessRenderer::MakeFilter(uintptr_t window, platform::ElementRef *filter) {
  if (Status status = MakeOutput(engine_, VideoOutput::Fit::LetterBox, surface_); Failed(status)) return status;
  output_->SetWindow(window);
  platform::Rect client;
  if (platform::GetClientRect(window, &client)) output_->Place(client);
  *filter = platform::ElementRef::Share(output_->filter());
  return S_OK;
}

Status WindowlessRenderer::SetWindow(uintptr_t window, const WindowPlacement *placement) {
  if (!output_) return dropped_status_;
  if (window) {
    output_->SetWindow(window);
    this->window = window;
  }
  platform::Rect area;
  if (placement) {
    area = placement->AsCorners();
  } else if (!platform::GetClientRect(window ? window : this->window, &area)) {
    return E_INVALIDARG;
  }
  output_->Place(area);
  return S_OK;
}

Status WindowlessRenderer::Repaint(uintptr_t window, uintptr_t device_context) {
  if (!output_) return S_FALSE;
  output_->Expose();
  return S_OK;
}

Status CEVR::Repaint(uintptr_t window, uintptr_t device_context) {
  return IsReady() ? WindowlessRenderer::Repaint(window, device_context) : S_OK;
}

}  // namespace zelvo
