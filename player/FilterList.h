// The filters of a channel's pipeline as the "Filters" menu lists them.
#pragma once

#include "zelvo.h"

#include <QString>
#include <vector>

struct FilterEntry {
  QString Name;
  bool HasPages;  // the library can show a property frame for it
};

// The channel's filters in the library's order (upstream to downstream);
// empty for no channel.
std::vector<FilterEntry> ConnectedFilters(ChannelHandle channel);
