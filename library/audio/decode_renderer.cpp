#include "audio/decode_renderer.h"

#include "audio/decode_sink.h"
#include "platform/library_state.h"
#include "platform/pins.h"

namespace zelvo {

bool CDecodeRenderer::SetVolume(int32_t) {
  StoreError(ZELVO_ERROR_NOAUDIO);
  return false;
}

bool CDecodeRenderer::SetBalance(int32_t) {
  StoreError(ZELVO_ERROR_NOAUDIO);
  return false;
}

bool CDecodeRenderer::Attach(platform::Graph *graph, uint32_t) {
  RegisterDecodeSink();
  platform::ElementRef element = platform::Graph::Make(kDecodeSinkFactory);
  if (!element || Failed(graph->AddFilter(element, kDecodeRendererName))) return false;
  renderer_ = std::move(element);
  return true;
}

bool CDecodeRenderer::CompleteGraph(platform::Graph *graph) {
  platform::ElementRef found = graph->FindFilterByName(kDecodeRendererName);
  GstPad *input = found ? gst_element_get_static_pad(found.get(), "sink") : nullptr;
  const bool connected = input && platform::IsConnected(input);
  if (input) gst_object_unref(input);
  if (!connected) {
    renderer_.reset();
    return false;
  }
  RecordConnectedFormat(found.get());
  if (GstClock *clock = gst_element_provide_clock(found.get())) {
    gst_pipeline_use_clock(graph->pipeline(), clock);
    gst_object_unref(clock);
  }
  return true;
}

uint32_t CDecodeRenderer::ReadData(void *buffer, uint32_t length) {
  return renderer_ ? DecodeSinkPull(renderer_.get(), buffer, length) : 0;
}

}  // namespace zelvo
