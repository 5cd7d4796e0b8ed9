#include "DvdTitles.h"

#include <algorithm>

std::optional<std::vector<int>> ReadDvdTitles(ChannelHandle channel) {
  const int32_t titles = Zelvo_DVDGetProperty(channel, ZELVO_DVD_GROUP_TITLES, 0);
  if (titles < 0) return std::nullopt;
  std::vector<int> chapters;
  for (int32_t title = 1; title <= titles; ++title)
    chapters.push_back(std::max(Zelvo_DVDGetProperty(channel, ZELVO_DVD_GROUP_CHAPTERS, uint32_t(title)), 0));
  return chapters;
}
