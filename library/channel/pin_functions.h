// Pin helpers shared by the channel builds, the renderers and the window
// functions: find a filter's first pin of a direction and connection state,
// connect a pin to a filter (or a filter to a pin) by intelligent connect,
// and drop a filter nothing feeds.
#pragma once

#include <gst/gst.h>

#include "platform/graph.h"
#include "platform/pins.h"

namespace zelvo {

// The first pin of `filter` with the direction and connection state asked
// for, as a new reference in *pin; VFW_E_NOT_FOUND when there is none.
Status FindFilterPin(GstElement *filter, platform::PinDirection direction, bool connected,
                     platform::PadRef *pin);
// Connects `output` to the first free input of `filter`. A null argument
// gives 1 (no error, nothing done).
Status ConnectPinToFilter(platform::Graph *graph, GstPad *output, GstElement *filter);
// Connects the first free output of `filter` to `input`; a null argument
// gives 1.
Status ConnectFilterToPin(platform::Graph *graph, GstElement *filter, GstPad *input);
// Removes `filter` from the graph when no input of it is connected:
// 1 removed, 0 kept (a null argument also gives 1).
int RemoveIfUnconnected(platform::Graph *graph, GstElement *filter);

}  // namespace zelvo
