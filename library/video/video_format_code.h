// VideoFormatCode (zelvo.h) for GStreamer raw video formats, and the
// ZelvoBitmapInfoHeader that describes such frames to the caller's
// callbacks. Shared by the callback renderer and the video processor.
#pragma once

#include <gst/video/video.h>

#include <string>

#include "zelvo.h"

namespace zelvo {

// The code of a raw video format; 0 for a format outside the table. YUY2
// gets ZELVO_VIDEO_FORMAT_YUY2 (YUYV names the same layout).
VideoFormatCode VideoFormatCodeOf(GstVideoFormat format);
// The formats of the table, as a caps "format" list ("{ BGR, BGRx, ... }").
std::string VideoFormatCodeCapsFormats();

// Describes `width` x `height` frames of `format` as GStreamer lays them out
// (rows top first, so biHeight is negative).
ZelvoBitmapInfoHeader BitmapInfoHeaderOf(GstVideoFormat format, int32_t width, int32_t height);

}  // namespace zelvo
