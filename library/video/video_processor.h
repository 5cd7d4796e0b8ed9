// VideoProccessor: the "Video Processor" filter between the video decoder
// and the renderer, where frame-processing callbacks run.
#pragma once

#include <gst/gst.h>

#include <cstdint>

#include "zelvo.h"

namespace zelvo {

inline constexpr char kVideoProcessorFactory[] = "zelvovideoprocessor";
inline constexpr char kVideoProcessorClassId[] = "{51023380-2B2F-425A-9B1F-41FDA343C2AF}";
// The id the first callback registered on a processor gets.
inline constexpr uint32_t kFirstDvpId = 231223;

// Registers the element type with GStreamer; idempotent.
void RegisterVideoProcessor();

// Registers `callback` on a zelvovideoprocessor element and returns its id
// (kFirstDvpId, then counting up); 0 when `processor` is not one or the
// callback is null. Waits for a frame being processed.
uint32_t VideoProcessorAdd(GstElement *processor, DvpCallback callback, uintptr_t user);
// Unregisters the callback with this id; false for id 0 or an unknown id.
// Once it returns the callback is not running and is never called again.
bool VideoProcessorRemove(GstElement *processor, uint32_t id);

}  // namespace zelvo
