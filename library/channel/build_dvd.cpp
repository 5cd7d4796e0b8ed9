// The build of a DVD channel: the common set-up, the "DVD Navigator" filter
// in place of a file source, its outputs rendered into the channel's video
// renderer and audio path.
#include "channel/channel.h"
#include "dvd/dvd_disc.h"
#include "dvd/dvd_navigator.h"
#include "platform/pins.h"

namespace zelvo {

bool Channel::BuildDvd(const std::optional<std::string> &path) {
  if (Failed(SetupGraph())) return false;
  // The disc's title table is read first: a location that is no DVD fails
  // here, before the pipeline starts.
  const std::optional<std::string> location = DvdLocation(path);
  if (!location) return false;
  dvd = DvdNavigator::Open(*location, graph.get());
  if (!dvd || Failed(dvd->AddToGraph())) return false;

  // Each output (audio, video) is rendered; one that fails stays free.
  int rendered = 0;
  for (platform::PadRef &pin : platform::EnumPins(dvd->filter()))
    if (platform::DirectionOf(pin.get()) == platform::PinDirection::Output && Succeeded(graph->Render(pin.get())))
      ++rendered;
  dvd->Start();
  FinishGraph(5);
  return rendered > 0;
}

}  // namespace zelvo
