// Sample-format conversions between integer PCM (8-bit unsigned, 16-, 24-
// and 32-bit signed little-endian) and 32-bit float, as the effects, the
// level meter and the decode renderer need them. Counts are in samples (one
// value of one channel); input and output never overlap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvo {

// `bytes_per_sample` is bits per sample / 8. Other sizes convert nothing
// and return false.
bool IntToFloat(const void *input, float *output, size_t samples, int bytes_per_sample);
bool FloatToInt(const float *input, void *output, size_t samples, int bytes_per_sample);

}  // namespace zelvo
