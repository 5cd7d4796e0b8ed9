/*
 * Connects decode channels to the library's decode sink. Attach adds the sink to the graph,
 * CompleteGraph checks that the sink was linked and moves the pipeline onto its clock, and
 * ReadData then pulls audio through it.
 */
#include "audio/decode_renderer.h"

#include "audio/decode_sink.h"
#include "platform/library_state.h"
#include "platform/pins.h"

namespace zelvo {

Result CDecodeRenderer::SetVolume(int32_t) { return Result::Failure(ZELVO_ERROR_NOAUDIO); }

Result CDecodeRenderer::SetBalance(int32_t) { return Result::Failure(ZELVO_ERROR_NOAUDIO); }

bool CDecodeRenderer::Attach(platform::Graph *graph, uint32_t) {
  // Registration comes first, so that Make can find the factory by name.
  RegisterDecodeSink();
  platform::ElementRef element = platform::Graph::Make(kDecodeSinkFactory);
  if (!element || Failed(graph->AddFilter(element, kDecodeRendererName))) return false;
  renderer_ = std::move(element);
  return true;
}

bool CDecodeRenderer::CompleteGraph(platform::Graph *graph) {
  // The sink is looked up by name in the graph rather than taken from renderer_.
  platform::ElementRef found = graph->FindFilterByName(kDecodeRendererName);
  const platform::PadRef input =
      platform::PadRef::Adopt(found ? gst_element_get_static_pad(found.get(), "sink") : nullptr);
  if (!input || !platform::IsConnected(input.get())) {
    // Once renderer_ is dropped, ReadData returns 0 from then on.
    renderer_.reset();
    return false;
  }
  RecordConnectedFormat(found.get());
  if (const auto clock = platform::GstRef<GstClock>::Adopt(gst_element_provide_clock(found.get())))
    gst_pipeline_use_clock(graph->pipeline(), clock.get());
  return true;
}

uint32_t CDecodeRenderer::ReadData(void *buffer, uint32_t length) {
  return renderer_ ? DecodeSinkPull(renderer_.get(), buffer, length) : 0;
}

}  // namespace zelvo
