#include "video/video_renderer.h"

#include "video/null_video.h"
#include "video/null_video_sink.h"
#include "video/own_video.h"
#include "video/own_video_sink.h"
#include "video/window_mode.h"
#include "video/windowless.h"
#include "zelvo.h"

namespace zelvo {

namespace {

template <class Kind>
std::unique_ptr<CVideoRenderer> Make() {
  return std::make_unique<Kind>();
}

constexpr RendererKind kRendererKinds[] = {
    {ZELVO_RENDERER_VMR7_WINDOWED, "VMR7 Window Mode", nullptr, nullptr, &Make<VMR7WindowMode>},
    {ZELVO_RENDERER_VMR9_WINDOWED, "VMR9 Window Mode", nullptr, nullptr, &Make<VMR9WindowMode>},
    {ZELVO_RENDERER_VMR7_WINDOWLESS, "VMR7 Windowless", nullptr, nullptr, &Make<VMR7Windowless>},
    {ZELVO_RENDERER_VMR9_WINDOWLESS, "VMR9 Windowless", nullptr, nullptr, &Make<VMR9Windowless>},
    {ZELVO_RENDERER_EVR, "EVR", nullptr, nullptr, &Make<CEVR>},
    {ZELVO_RENDERER_NULL, "NULL Video Renderer", kNullVideoRendererFactory, kNullVideoRendererClassId,
     &Make<CNullVideo>},
    {ZELVO_RENDERER_CALLBACK, "Video Renderer", kOwnVideoRendererFactory, kOwnVideoRendererClassId, &Make<COwnVideo>},
};

const RendererKind *FindKind(uint32_t kind) {
  for (const RendererKind &entry : kRendererKinds)
    if (entry.kind == kind) return &entry;
  return nullptr;
}

}  // namespace

std::span<const RendererKind> RendererKinds() { return kRendererKinds; }

std::unique_ptr<CVideoRenderer> MakeVideoRenderer(uint32_t kind) {
  const RendererKind *entry = FindKind(kind);
  return entry ? entry->make() : nullptr;
}

const char *RendererFilterName(uint32_t kind) {
  const RendererKind *entry = FindKind(kind);
  return (entry ? entry : FindKind(ZELVO_RENDERER_CALLBACK))->graph_name;
}

void RegisterVideoElements() {
  static gsize registered = 0;
  if (g_once_init_enter(&registered)) {
    gst_element_register(nullptr, kNullVideoRendererFactory, GST_RANK_NONE, NullVideoRendererType());
    gst_element_register(nullptr, kOwnVideoRendererFactory, GST_RANK_NONE, OwnVideoRendererType());
    g_once_init_leave(&registered, 1);
  }
}

}  // namespace zelvo
