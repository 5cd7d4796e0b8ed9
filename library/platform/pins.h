// Pins of a filter: its pads, in a stable order (inputs before outputs, then
// by name). A filter that makes output pads on request (a tee) always shows
// one free output pin, requesting a new pad when all of its pads are linked.
#pragma once

#include <gst/gst.h>

#include <vector>

#include "gst_ref.h"

namespace zelvo::platform {

enum class PinDirection { Input, Output };

std::vector<PadRef> EnumPins(GstElement *filter);
PinDirection DirectionOf(GstPad *pin);
bool IsConnected(GstPad *pin);
// The element a pad belongs to (for a ghost pad, its bin); null for a pad
// without a parent.
GstElement *PadOwner(GstPad *pin);

}  // namespace zelvo::platform
