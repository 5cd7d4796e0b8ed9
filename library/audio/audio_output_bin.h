// The audio output as a filter of the graph: a sound device's element
// behind a converter, a resampler, a volume stage named "volume" and a
// balance stage named "balance". The stages keep the stream's channels as
// they are, so a 5.1 stream reaches the device as 5.1. The graph's default
// audio renderer and a device chosen by the channel are both built this
// way, so the output controller drives either one through the same two
// stages.
#pragma once

#include <gst/gst.h>

namespace zelvo {

inline constexpr char kVolumeStageName[] = "volume";
inline constexpr char kBalanceStageName[] = "balance";

// Wraps `sink` (a floating or owned reference, consumed) in a bin called
// `name` with one input pad "sink". Returns a floating bin, or null when
// `sink` is null or a stage cannot be made (`sink` is released then).
GstElement *MakeAudioOutputBin(const char *name, GstElement *sink);

}  // namespace zelvo
