#include "video/video_renderer.h"

#include "video/null_video.h"
#include "video/null_video_sink.h"
#include "video/own_video.h"
#include "video/own_video_sink.h"
#include "video/window_mode.h"
#include "video/windowless.h"

namespace zelvo {

std::unique_ptr<CVideoRenderer> MakeVideoRenderer(uint32_t kind) {
  switch (kind) {
    case 1: return std::make_unique<VMR7WindowMode>();
    case 2: return std::make_unique<VMR9WindowMode>();
    case 3: return std::make_unique<VMR7Windowless>();
    case 4: return std::make_unique<VMR9Windowless>();
    case 5: return std::make_unique<CEVR>();
    case 6: return std::make_unique<CNullVideo>();
    case 7: return std::make_unique<COwnVideo>();
    default: return nullptr;
  }
}

const char *RendererFilterName(uint32_t kind) {
  switch (kind) {
    case 1: return "VMR7 Window Mode";
    case 2: return "VMR9 Window Mode";
    case 3: return "VMR7 Windowless";
    case 4: return "VMR9 Windowless";
    case 5: return "EVR";
    case 6: return "NULL Video Renderer";
    default: return "Video Renderer";
  }
}

void RegisterVideoElements() {
  static gsize registered = 0;
  if (g_once_init_enter(&registered)) {
    gst_element_register(nullptr, kNullVideoRendererFactory, GST_RANK_NONE,
                         NullVideoRendererType());
    gst_element_register(nullptr, kOwnVideoRendererFactory, GST_RANK_NONE,
                         OwnVideoRendererType());
    g_once_init_leave(&registered, 1);
  }
}

}  // namespace zelvo
