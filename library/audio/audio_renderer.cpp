#include "audio/audio_renderer.h"

namespace zelvo {

// The sound device is the platform's default output until a device is
// chosen by its position in the list of audio renderers.
Status CDirectShowRenderer::Attach(Channel *, platform::Graph *, uint32_t) { return S_OK; }

Status CDirectShowRenderer::CompleteGraph(platform::Graph *graph) {
  renderer_ = graph->FindFilterByName(platform::kDefaultAudioRendererName);
  return renderer_ ? S_OK : VFW_E_NOT_FOUND;
}

}  // namespace zelvo
