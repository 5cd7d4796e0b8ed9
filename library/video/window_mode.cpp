#include "video/window_mode.h"

namespace zelvo {

Status WindowModeRenderer::MakeFilter(uintptr_t window, platform::ElementRef *filter) {
  if (Status status = MakeOutput(engine_, VideoOutput::Fit::Stretch, VideoOutput::Surface::ChildWindow); Failed(status))
    return status;
  // The child window exists from the start, so the picture never shows up
  // in a window of the sink's own once an owner is known.
  output_->SetWindow(window);
  *filter = platform::ElementRef::Share(output_->filter());
  return S_OK;
}

Status WindowModeRenderer::SetWindow(uintptr_t window, const WindowPlacement *placement) {
  if (!output_) return S_FALSE;
  if (window) {
    output_->SetWindow(window);
    this->window = window;
  }
  platform::Rect area;
  if (placement) {
    area = placement->AsPositionAndSize();
  } else if (!platform::GetClientRect(window ? window : this->window, &area)) {
    return S_OK;
  }
  output_->Place(area);
  return S_OK;
}

Status WindowModeRenderer::SetFullscreen(bool on) {
  if (!output_) return S_FALSE;
  return output_->SetFullscreen(on);
}

}  // namespace zelvo
