// VideoProccessor: the "Video Processor" filter between the video decoder
// and the renderer, where frame-processing callbacks run.
#pragma once

#include <gst/gst.h>

namespace zelvo {

inline constexpr char kVideoProcessorFactory[] = "zelvovideoprocessor";
inline constexpr char kVideoProcessorClassId[] = "{51023380-2B2F-425A-9B1F-41FDA343C2AF}";

// Registers the element type with GStreamer; idempotent.
void RegisterVideoProcessor();

}  // namespace zelvo
