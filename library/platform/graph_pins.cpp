// Finding, connecting and dropping filters by their pins: what channel
// builds, renderers and window changes do with the filters they add.
#include "platform/graph.h"

namespace zelvo::platform {

// This returns the first pin, in EnumPins order, that matches both the direction and the
// connection state. If none does, *pin is left unchanged.
Status Graph::FindFilterPin(GstElement *filter, PinDirection direction, bool connected, PadRef *pin) {
  if (!filter || !pin) return E_POINTER;
  for (PadRef &candidate : EnumPins(filter)) {
    if (IsConnected(candidate.get()) == connected && DirectionOf(candidate.get()) == direction) {
      *pin = std::move(candidate);
      return S_OK;
    }
  }
  return VFW_E_NOT_FOUND;
}

Status Graph::ConnectPinToFilter(GstPad *output, GstElement *filter) {
  if (!output || !filter) return S_FALSE;
  PadRef input;
  // Only a free input qualifies, and a failure status from the search is returned as it stands.
  if (Status status = FindFilterPin(filter, PinDirection::Input, false, &input); Failed(status)) return status;
  return Connect(output, input.get());
}

Status Graph::ConnectFilterToPin(GstElement *filter, GstPad *input) {
  if (!filter || !input) return S_FALSE;
  PadRef output;
  if (Status status = FindFilterPin(filter, PinDirection::Output, false, &output); Failed(status)) return status;
  return Connect(output.get(), input);
}

bool Graph::RemoveIfUnconnected(GstElement *filter) {
  if (!filter) return true;
  PadRef input;
  // Only inputs are checked: a filter whose inputs are all free is removed even if it still has
  // linked outputs. A null filter counts as removed.
  if (Succeeded(FindFilterPin(filter, PinDirection::Input, true, &input))) return false;
  RemoveFilter(filter);
  return true;
}

void Graph::RestoreLink(GstPad *output, GstPad *input) {
  // A plain link is tried first. Connect, with its converters, is used only when that link fails.
  if (gst_pad_link(output, input) != GST_PAD_LINK_OK) Connect(output, input);
}

}  // namespace zelvo::platform
