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

int32_t CDecodeRenderer::Attach(Channel *, platform::Graph *graph, uint32_t) {
  RegisterDecodeSink();
  GstElement *element = gst_element_factory_make(kDecodeSinkFactory, nullptr);
  if (!element) return 1;
  platform::ElementRef held = platform::ElementRef::Share(element);
  if (Failed(graph->AddFilter(element, kDecodeRendererName))) return 1;
  renderer_ = std::move(held);
  return 0;
}

int32_t CDecodeRenderer::CompleteGraph(platform::Graph *graph) {
  platform::ElementRef found = graph->FindFilterByName(kDecodeRendererName);
  GstPad *input = found ? gst_element_get_static_pad(found.get(), "sink") : nullptr;
  const bool connected = input && platform::IsConnected(input);
  if (input) gst_object_unref(input);
  if (!connected) {
    renderer_.reset();
    return 1;
  }
  RecordConnectedFormat(found.get());
  if (GstClock *clock = gst_element_provide_clock(found.get())) {
    gst_pipeline_use_clock(graph->pipeline(), clock);
    gst_object_unref(clock);
  }
  return 0;
}

uint32_t CDecodeRenderer::ReadData(void *buffer, uint32_t length) {
  return renderer_ ? DecodeSinkPull(renderer_.get(), buffer, length) : 0;
}

}  // namespace zelvo
