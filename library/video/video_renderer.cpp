#include "video/video_renderer.h"

#include "video/gl_choice.h"
#include "video/null_video.h"
#include "video/null_video_sink.h"
#include "video/own_video.h"
#include "video/own_video_sink.h"
#include "video/shared_scaler.h"
#include "video/window_mode.h"
#include "video/windowless.h"
#include "zelvo.h"

namespace zelvo {

namespace {

template <class Kind>
std::unique_ptr<CVideoRenderer> Make() {
  return std::make_unique<Kind>();
}

template <const char *factory>
GstElement *MakeElement() {
  return gst_element_factory_make(factory, nullptr);
}

constexpr char kSoftwareSink[] = "ximagesink";
constexpr char kGlSink[] = "glimagesink";

// The drawing element of the OpenGL kinds, chosen as they choose it.
GstElement *MakeGlKindSink() {
  switch (ChooseGlDrawing()) {
    case GlDrawing::OpenGl:
      return MakeElement<kGlSink>();
    case GlDrawing::Software:
      return MakeElement<kSoftwareSink>();
    case GlDrawing::Unavailable:
      break;
  }
  return nullptr;
}

// The class ids of the platform's renderers.
constexpr char kVmr7ClassId[] = "{B87BEB7B-8D29-423F-AE4D-6582C10175AC}";
constexpr char kVmr9ClassId[] = "{51B4ABF3-748F-4E3B-A276-C828330E926A}";
constexpr char kEvrClassId[] = "{FA10746C-9B63-4B6C-BC49-FC300EA5F256}";

constexpr RendererKind kRendererKinds[] = {
    {ZELVO_RENDERER_VMR7_WINDOWED, "VMR7 Window Mode", kVmr7ClassId, &MakeElement<kSoftwareSink>,
     &Make<VMR7WindowMode>},
    {ZELVO_RENDERER_VMR9_WINDOWED, "VMR9 Window Mode", kVmr9ClassId, &MakeGlKindSink, &Make<VMR9WindowMode>},
    {ZELVO_RENDERER_VMR7_WINDOWLESS, "VMR7 Windowless", kVmr7ClassId, &MakeElement<kSoftwareSink>,
     &Make<VMR7Windowless>},
    {ZELVO_RENDERER_VMR9_WINDOWLESS, "VMR9 Windowless", kVmr9ClassId, &MakeGlKindSink, &Make<VMR9Windowless>},
    {ZELVO_RENDERER_EVR, "EVR", kEvrClassId, &MakeGlKindSink, &Make<CEVR>},
    {ZELVO_RENDERER_NULL, "NULL Video Renderer", kNullVideoRendererClassId, &MakeElement<kNullVideoRendererFactory>,
     &Make<CNullVideo>},
    {ZELVO_RENDERER_CALLBACK, "Video Renderer", kOwnVideoRendererClassId, &MakeElement<kOwnVideoRendererFactory>,
     &Make<COwnVideo>},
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
    gst_element_register(nullptr, kSharedScalerFactory, GST_RANK_NONE, SharedScalerType());
    g_once_init_leave(&registered, 1);
  }
}

}  // namespace zelvo
