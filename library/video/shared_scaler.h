// SharedScaler: the scaling and colour conversion of the software drawing
// path, as one element (see shared_scaler.cpp).
#pragma once

#include <gst/gst.h>

#include <cstdint>

namespace zelvo {

inline constexpr char kSharedScalerFactory[] = "zelvoscaler";

GType SharedScalerType();

// Frames leave `scaler` at `width` x `height` with square pixels from the
// next frame on; 0 x 0 keeps the input's size and pixel shape.
void SharedScalerSetSize(GstElement *scaler, int32_t width, int32_t height);

// The largest rectangle of a picture shaped `shape_w` : `shape_h` that
// fits a `width` x `height` area, centred in it.
struct FitRect {
  int32_t x, y, width, height;
};
FitRect LetterBox(int64_t shape_w, int64_t shape_h, int32_t width, int32_t height);

}  // namespace zelvo
