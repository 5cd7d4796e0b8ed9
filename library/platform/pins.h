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
// The pin connected to `pin`, a new reference; empty when it is not
// connected.
PadRef ConnectedPin(GstPad *pin);
// Gives `bin` an input pad called "sink" that stands for the "sink" pad of
// `element`, one of its children.
void AddGhostInput(GstElement *bin, GstElement *element);

}  // namespace zelvo::platform
