#include "channel/build_sources.h"

#include "platform/pins.h"
#include "sources/custom_source.h"
#include "sources/mem_reader.h"

namespace zelvo {

bool BuildMemorySource(Channel &channel, const std::function<std::unique_ptr<ByteStream>()> &open) {
  if (Failed(channel.SetupGraph())) return false;
  // The stream belongs to the reader from here on: whatever happens next,
  // it is closed with the reader when the channel goes.
  const platform::ElementRef reader = platform::ElementRef::Sink(MakeMemReader(open()));
  if (!reader || Failed(channel.graph->AddSource(reader, kMemReaderName))) return false;
  platform::PadRef output;
  platform::Graph::FindFilterPin(reader.get(), platform::PinDirection::Output, false, &output);
  const Status rendered = channel.graph->Render(output.get());
  if (Failed(rendered)) return false;
  channel.FinishGraph(6);
  return RenderAccepted(rendered);
}

bool BuildCustomSource(Channel &channel, const ZelvoCustomStream *record) {
  if (Failed(channel.SetupGraph())) return false;
  const platform::ElementRef source = platform::ElementRef::Sink(MakeCustomSource(record));
  // A subtype nothing here can describe would leave decoders guessing at
  // bytes of unknown meaning: it fails before anything is rendered.
  if (!CustomSourceHasFormat(source.get())) return false;
  if (Failed(channel.graph->AddSource(source, kCustomSourceName))) return false;
  int rendered = 0;
  for (platform::PadRef &pin : platform::EnumPins(source.get()))
    if (platform::DirectionOf(pin.get()) == platform::PinDirection::Output && !platform::IsConnected(pin.get()) &&
        Succeeded(channel.graph->Render(pin.get())))
      ++rendered;
  // The audio output is completed as on every other channel, so that
  // volume and balance reach the audio this channel plays.
  channel.FinishGraph(5);
  return rendered > 0;
}

}  // namespace zelvo
