// Signals of known content for the effects tests, at 48 kHz: sines,
// interleaved, and their level over a span of frames.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace zelvo::test {

inline constexpr int kRate = 48000;

// Frames in `ms` milliseconds.
inline size_t Ms(double ms) { return size_t(ms * kRate / 1000); }

// `seconds` of a sine on every one of `channels` interleaved channels.
inline std::vector<float> Sine(double hz, double amplitude, double seconds, int channels = 2) {
  const size_t frames = size_t(seconds * kRate);
  std::vector<float> s(frames * size_t(channels));
  for (size_t f = 0; f < frames; ++f)
    for (size_t c = 0; c < size_t(channels); ++c)
      s[f * size_t(channels) + c] = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(f) / kRate));
  return s;
}

// RMS in dB of channel `c` over frames [from, to).
inline double RmsDb(const std::vector<float> &s, size_t from, size_t to, int c = 0, int channels = 2) {
  double sum = 0;
  for (size_t f = from; f < to; ++f) {
    const double v = s[f * size_t(channels) + size_t(c)];
    sum += v * v;
  }
  return 10 * std::log10(sum / double(to - from) + 1e-30);
}

}  // namespace zelvo::test
