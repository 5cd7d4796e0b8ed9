// The stream selection of a channel, behind the four stream exports.
#pragma once

#include <cstdint>

#include "zelvo.h"

namespace zelvo {

class Channel;

// The number of alternative streams; 0 without a graph or a selector.
uint32_t StreamsCount(const Channel &channel);
// Fills `info` with stream `index`; false when `info` is null or there is
// no selector. An index the selector cannot describe is reported to the
// user and leaves `info` untouched (still true: the selector was asked).
// The name stays valid until the next stream query on the channel.
bool GetStream(Channel &channel, uint32_t index, ZelvoStreamInfo *info);
// Switches stream `index` on in place of the selected stream of its kind;
// false for an index not below the count or without a selector.
bool EnableStream(Channel &channel, uint32_t index);

}  // namespace zelvo
