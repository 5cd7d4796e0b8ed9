#include "sources/build_sources.h"

#include "platform/pins.h"
#include "sources/custom_source.h"
#include "sources/mem_reader.h"

namespace zelvo {

namespace {

// Adds `source` under `name`. A source runs with the graph from the start:
// it is what the rest is connected to.
bool AddSource(platform::Graph *graph, GstElement *source, const char *name) {
  if (Failed(graph->AddFilter(GST_ELEMENT(gst_object_ref(source)), name))) return false;
  gst_element_set_locked_state(source, FALSE);
  return true;
}

platform::ElementRef Own(GstElement *floating) {
  return platform::ElementRef::Adopt(GST_ELEMENT(gst_object_ref_sink(floating)));
}

}  // namespace

bool BuildMemorySource(Channel &channel, const std::function<std::unique_ptr<ByteStream>()> &open) {
  if (Failed(channel.SetupGraph())) return false;
  // The stream belongs to the reader from here on: whatever happens next,
  // it is closed with the reader when the channel goes.
  const platform::ElementRef reader = Own(MakeMemReader(open()));
  if (!AddSource(channel.graph.get(), reader.get(), kMemReaderName)) return false;
  platform::PadRef output = platform::PadRef::Adopt(gst_element_get_static_pad(reader.get(), "src"));
  const Status rendered = channel.graph->Render(output.get());
  if (Failed(rendered)) return false;
  channel.FinishGraph(6);
  return RenderAccepted(rendered);
}

bool BuildCustomSource(Channel &channel, const ZelvoCustomStream *record) {
  if (Failed(channel.SetupGraph())) return false;
  const platform::ElementRef source = Own(MakeCustomSource(record));
  // A subtype nothing here can describe would leave decoders guessing at
  // bytes of unknown meaning: it fails before anything is rendered.
  if (!CustomSourceHasFormat(source.get())) return false;
  if (!AddSource(channel.graph.get(), source.get(), kCustomSourceName)) return false;
  int rendered = 0;
  for (platform::PadRef &pin : platform::EnumPins(source.get()))
    if (platform::DirectionOf(pin.get()) == platform::PinDirection::Output &&
        !platform::IsConnected(pin.get()) && Succeeded(channel.graph->Render(pin.get())))
      ++rendered;
  // The audio output is completed as on every other channel, so that
  // volume and balance reach the audio this channel plays.
  channel.FinishGraph(5);
  return rendered > 0;
}

void RegisterSourceElements() {
  static gsize registered = 0;
  if (g_once_init_enter(&registered)) {
    gst_element_register(nullptr, kMemReaderFactory, GST_RANK_NONE, MemReaderType());
    gst_element_register(nullptr, kCustomSourceFactory, GST_RANK_NONE, CustomSourceType());
    g_once_init_leave(&registered, 1);
  }
}

}  // namespace zelvo
