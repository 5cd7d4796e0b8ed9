// Exports of a channel's video windows (extra windows, the window and
// placement of each renderer, full screen, repaint, the mixer's stream
// placement) and of its picture (frame capture, overlay bitmap, opacity,
// colour controls).
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/library_state.h"
#include "platform/x11.h"

using zelvo::Channel;
using zelvo::ChannelRegistry;
using zelvo::CVideoRenderer;
using zelvo::StoreError;

namespace {

// What SetWindow and ResizeWindow answer without a main renderer.
constexpr int32_t kNoRenderer = 1;

// The main renderer for id 0, else the extra window; null when missing.
CVideoRenderer *Renderer(Channel *c, uint32_t window_id) {
  return window_id == ZELVO_MAIN_WINDOW ? c->video_renderer.get() : c->FindWindow(window_id);
}

// The main renderer when it is usable; otherwise records
// ZELVO_ERROR_NOVIDEO and gives null.
CVideoRenderer *UsableRenderer(Channel *c) {
  if (c->video_renderer && c->video_renderer->IsReady()) return c->video_renderer.get();
  StoreError(ZELVO_ERROR_NOVIDEO);
  return nullptr;
}

}  // namespace

extern "C" {

uint32_t Zelvo_ChannelAddWindow(ChannelHandle handle, ZelvoWindow window) {
  auto c = zelvo::FindChannel(handle);
  return c ? c->AddWindow(window) : 0;
}

uint32_t Zelvo_ChannelRemoveWindow(ChannelHandle handle, uint32_t window_id) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  return zelvo::ExportResult(c->RemoveWindow(window_id));
}

int32_t Zelvo_ChannelSetWindow(ChannelHandle handle, uint32_t window_id, ZelvoWindow window) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  CVideoRenderer *renderer = Renderer(c, window_id);
  if (!renderer) return window_id == ZELVO_MAIN_WINDOW ? kNoRenderer : 0;
  // A window that does not exist has no client area to fill.
  zelvo::platform::Rect client;
  if (!zelvo::platform::GetClientRect(window, &client)) return zelvo::E_INVALIDARG;
  const zelvo::WindowPlacement placement{0, 0, client.width(), client.height()};
  const int32_t status = renderer->SetWindow(window, &placement);
  c->RedrawAtNewSize(renderer);
  return status;
}

int32_t Zelvo_ChannelResizeWindow(ChannelHandle handle, uint32_t window_id, int32_t left, int32_t top, int32_t right,
                                  int32_t bottom) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  CVideoRenderer *renderer = Renderer(c, window_id);
  if (!renderer) return window_id == ZELVO_MAIN_WINDOW ? kNoRenderer : 0;
  const zelvo::WindowPlacement placement{left, top, right, bottom};
  const int32_t status = renderer->SetWindow(0, &placement);
  c->RedrawAtNewSize(renderer);
  return status;
}

void Zelvo_ChannelSetFullscreen(ChannelHandle handle, uint32_t on) {
  auto c = zelvo::FindChannel(handle);
  if (c && c->video_renderer && c->video_renderer->CanFullscreen()) {
    c->video_renderer->SetFullscreen(on != 0);
    c->RedrawAtNewSize(c->video_renderer.get());
  }
}

int32_t Zelvo_ChannelRepaint(ChannelHandle handle, uint32_t window_id, uintptr_t device_context) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  CVideoRenderer *renderer = Renderer(c, window_id);
  if (!renderer) return 1;
  return zelvo::ExportResult(zelvo::Succeeded(renderer->Repaint(c->owner_window, device_context)));
}

int32_t Zelvo_MIXChannelResize(ChannelHandle handle, uint32_t stream, int32_t left, int32_t top, int32_t right,
                               int32_t bottom) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  if (!c->video_renderer || !c->video_renderer->IsReady()) {
    StoreError(ZELVO_ERROR_NOVIDEO);
    return 0;
  }
  StoreError(ZELVO_OK);
  const zelvo::platform::Rect rect{left, top, right, bottom};
  return zelvo::ExportResult(c->video_renderer->SetOutputRect(stream, &rect));
}

void *Zelvo_ChannelGetBitmap(ChannelHandle handle) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return nullptr;
  CVideoRenderer *renderer = UsableRenderer(c);
  if (!renderer) return nullptr;
  StoreError(ZELVO_OK);
  return renderer->GetCurrentImage();
}

int32_t Zelvo_ChannelOverlayBMP(ChannelHandle handle, const OverlayBitmap *overlay) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  CVideoRenderer *renderer = UsableRenderer(c);
  if (!renderer) return 0;
  StoreError(ZELVO_OK);
  std::lock_guard lock(c->window_lock);
  for (CVideoRenderer *window = c->extra_windows; window; window = window->next) window->SetOverlayBitmap(overlay);
  return zelvo::ExportResult(renderer->SetOverlayBitmap(overlay));
}

int32_t Zelvo_SetVideoAlpha(ChannelHandle handle, uint32_t window_id, uint32_t stream, float alpha) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  CVideoRenderer *renderer = Renderer(c, window_id);
  if (!renderer) return 0;
  return zelvo::ExportResult(zelvo::Succeeded(renderer->SetAlpha(stream, alpha / 100.0f)));
}

float Zelvo_GetVideoAlpha(ChannelHandle handle, uint32_t window_id, uint32_t stream) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0.0f;
  if (window_id == ZELVO_MAIN_WINDOW) {
    if (!c->video_renderer) {
      StoreError(ZELVO_ERROR_NOVIDEO);
      return 0.0f;
    }
    return c->video_renderer->GetAlpha(stream) * 100.0f;
  }
  // An extra window always reports its own input stream.
  CVideoRenderer *window = c->FindWindow(window_id);
  return window ? window->GetAlpha(0) * 100.0f : 0.0f;
}

int32_t Zelvo_ChannelColorRange(ChannelHandle handle, uint32_t stream, ColorRange *range) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  CVideoRenderer *renderer = UsableRenderer(c);
  return zelvo::ExportResult(renderer && renderer->GetColorRange(stream, range));
}

int32_t Zelvo_ChannelSetColors(ChannelHandle handle, uint32_t stream, const ColorValues *values) {
  auto c = zelvo::FindChannel(handle);
  if (!c) return 0;
  CVideoRenderer *renderer = UsableRenderer(c);
  return zelvo::ExportResult(renderer && renderer->SetColors(stream, values));
}

}  // extern "C"
