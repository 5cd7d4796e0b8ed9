// The length of a file measured by reading it through: for containers whose
// own duration is missing (transport streams the demuxer cannot time) or
// may be short (fragmented MP4 files, whose header only covers the first
// fragment).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zelvo::platform {

// True when the file's top-level boxes include a movie fragment.
bool HasMovieFragments(const std::string &path);

// Parses the file (no decoding) to its end and returns, in 100-ns units,
// the span from its first time stamp to the end of its last sample; empty
// when the file cannot be parsed or is not read through within `cap_ms`.
std::optional<int64_t> MeasureLength(const std::string &path, int cap_ms);

}  // namespace zelvo::platform
