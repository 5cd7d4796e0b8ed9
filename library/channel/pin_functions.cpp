#include "channel/pin_functions.h"

namespace zelvo {

using platform::PinDirection;

Status FindFilterPin(GstElement *filter, PinDirection direction, bool connected, platform::PadRef *pin) {
  if (!filter || !pin) return E_POINTER;
  for (platform::PadRef &candidate : platform::EnumPins(filter)) {
    if (platform::IsConnected(candidate.get()) == connected &&
        platform::DirectionOf(candidate.get()) == direction) {
      *pin = std::move(candidate);
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

Status ConnectPinToFilter(platform::Graph *graph, GstPad *output, GstElement *filter) {
  if (!graph || !output || !filter) return S_FALSE;
  platform::PadRef input;
  if (Status status = FindFilterPin(filter, PinDirection::Input, false, &input); Failed(status))
    return status;
  return graph->Connect(output, input.get());
}

Status ConnectFilterToPin(platform::Graph *graph, GstElement *filter, GstPad *input) {
  if (!graph || !filter || !input) return S_FALSE;
  platform::PadRef output;
  if (Status status = FindFilterPin(filter, PinDirection::Output, false, &output); Failed(status))
    return status;
  return graph->Connect(output.get(), input);
}

int RemoveIfUnconnected(platform::Graph *graph, GstElement *filter) {
  if (!graph || !filter) return 1;
  platform::PadRef input;
  if (Succeeded(FindFilterPin(filter, PinDirection::Input, true, &input))) return 0;
  graph->RemoveFilter(filter);
  return 1;
}

}  // namespace zelvo
