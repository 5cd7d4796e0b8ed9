// Helpers shared by the graph's source files.
#pragma once

#include <gst/gst.h>

#include <string>
#include <vector>

#include "platform/pins.h"

namespace zelvo::platform {

// True when `bin` has a direct child called `name`.
bool HasChild(GstBin *bin, const std::string &name);
// Unlinks every pad of `element` from its peer, giving request pads of the
// peers back.
void UnlinkAll(GstElement *element);
// Bins that build their own children while a medium is opened (decodebin
// and friends): the graph looks inside them for the filters they made.
bool IsAutoplugBin(GstElement *element);
// Elements a user would not call a filter: queues, capsfilters, typefinders.
bool IsPlumbing(GstElement *element);
// Every element inside `bin`, at any depth, as it stands now (the walk
// starts over when the bin changes while it is read).
std::vector<ElementRef> AllElements(GstBin *bin);

}  // namespace zelvo::platform
