#include "FilterList.h"

namespace {

// The library's filter callback carries no caller value; the list being
// filled is reached through this pointer, set only during the call (main
// thread only).
std::vector<FilterEntry> *filling = nullptr;

void AddFilterMenuItem(uintptr_t, const char *name, uint32_t hasPages, uintptr_t) {
  filling->push_back({QString::fromUtf8(name), hasPages != 0});
}

}  // namespace

std::vector<FilterEntry> ConnectedFilters(ChannelHandle channel) {
  std::vector<FilterEntry> filters;
  filling = &filters;
  Zelvo_ChannelGetConnectedFilters(channel, AddFilterMenuItem);
  filling = nullptr;
  return filters;
}
