// The titles and chapters of an open DVD, as the "Titles" menu lists them.
#pragma once

#include "zelvo.h"

#include <optional>
#include <vector>

// The number of chapters of each title, title 1 first; a title whose
// chapters cannot be read counts 0. Nothing when the titles cannot be read.
std::optional<std::vector<int>> ReadDvdTitles(ChannelHandle channel);
