// What the data and level exports compute from a channel's sample
// history: a 256-bin magnitude spectrum and the peak level of the last
// 20 ms.
#pragma once

#include <gst/gst.h>

#include <cstdint>

#include "audio/sample_history.h"

namespace zelvo {

inline constexpr int kSpectrumBins = 256;

// Writes 256 magnitudes to `bins`: the 512 float samples heard from `now`
// on (interleaved as stored, missing ones 0), each sample k given the
// imaginary part k / rate, through a 512-point transform with positive
// exponent and no scaling; bin m = |Z[m]| / 1000. Returns the history
// bytes the samples came from.
uint32_t HistorySpectrum(SampleHistory &history, float *bins, GstClockTime now);

// Peak of the 20 ms heard from `now` on, on the 16-bit scale: left (first
// channel) in the low 16 bits, right (second channel) in the high 16 bits,
// 0 for mono. Negative excursions do not count.
uint32_t HistoryLevel(SampleHistory &history, GstClockTime now);

}  // namespace zelvo
