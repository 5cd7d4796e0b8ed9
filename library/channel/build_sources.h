// The builds of memory, caller-stream and custom channels.
#pragma once

#include <functional>
#include <memory>

#include "channel/channel.h"
#include "sources/byte_stream.h"
#include "zelvo.h"

namespace zelvo {

// Sets the graph up, opens the byte stream `open` makes (after the set-up,
// so a callback stream is asked its length then), adds "Zelvo Memory
// Source" over it and renders it as a file is rendered. True when the
// medium opened.
bool BuildMemorySource(Channel &channel, const std::function<std::unique_ptr<ByteStream>()> &open);

// Sets the graph up, adds "Zelvo Custom Source" over the caller's record
// and renders its output. True when it was rendered.
bool BuildCustomSource(Channel &channel, const ZelvoCustomStream *record);

}  // namespace zelvo
