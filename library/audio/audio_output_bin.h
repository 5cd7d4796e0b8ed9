// The audio output as a filter of the graph: a sound device's element
// behind a converter, a resampler, a volume stage named "volume" and a
// balance stage named "balance". The stages keep the stream's channels as
// they are, so a 5.1 stream reaches the device as 5.1. The graph's default
// audio renderer and a device chosen by the channel are both built this
// way, so the output controller drives either one through the same two
// stages.
#pragma once

#include <gst/gst.h>

#include "platform/graph.h"

namespace zelvo {

inline constexpr char kVolumeStageName[] = "volume";
inline constexpr char kBalanceStageName[] = "balance";

// Wraps `sink` in a bin called `name` with one input pad "sink". Returns the
// bin, or an empty ref when `sink` is empty or a stage cannot be made.
platform::ElementRef MakeAudioOutputBin(const char *name, platform::ElementRef sink);
// Makes this output what graphs end audio streams at when nothing else
// takes them (the graph's default audio renderer).
void InstallDefaultAudioOutput();

}  // namespace zelvo
