// What a custom source produces, worked out once from the caller's record:
// the caps of its output, the size of each buffer, how buffers are stamped
// and whether rows must be turned the right way up.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "zelvo.h"

namespace zelvo {

struct CapsDeleter {
  void operator()(GstCaps *caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsDeleter>;

struct CustomFormat {
  CapsPtr caps;
  bool audio = false;
  // Bytes offered to each fill: one second of audio, one picture of video.
  uint32_t buffer_size = 0;
  // Audio: bytes per second for the length of a buffer; 0 leaves buffers
  // unstamped (a compressed stream whose parser times it).
  uint64_t bytes_per_second = 0;
  // Video: the length of a frame in 100-ns units; 0 leaves frames
  // unstamped (compressed video only).
  int64_t frame_time = 0;
  // Bottom-up RGB pictures: rows of this many bytes, turned top-down after
  // each fill; 0 when the picture is already top-down.
  uint32_t flip_row_bytes = 0;
  uint32_t flip_rows = 0;
};

// The format of `stream`; nothing when the record's format or subtype is
// not one the source can describe (unknown subtype, zero sizes or rates).
std::optional<CustomFormat> DescribeCustomStream(const ZelvoCustomStream &stream);

}  // namespace zelvo
