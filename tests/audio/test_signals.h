// Signals of known content for the audio tests, at 48 kHz unless said:
// sines, interleaved, their level over a span of frames, and WAV files.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <cstddef>
#include <numbers>
#include <vector>

namespace zelvo::test {

inline constexpr int kRate = 48000;

// Frames in `ms` milliseconds.
inline size_t Ms(double ms) { return size_t(ms * kRate / 1000); }

// `seconds` of a sine on every one of `channels` interleaved channels.
inline std::vector<float> Sine(double hz, double amplitude, double seconds, int channels = 2, int rate = kRate) {
  const size_t frames = size_t(seconds * rate);
  std::vector<float> s(frames * size_t(channels));
  for (size_t f = 0; f < frames; ++f)
    for (size_t c = 0; c < size_t(channels); ++c)
      s[f * size_t(channels) + c] = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(f) / rate));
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

// Writes `samples` (interleaved, -1..1) as a WAV file of `rate` Hz, 16-bit
// PCM or 32-bit float.
inline void WriteWav(const std::string &path, const std::vector<float> &samples, int channels, bool as_float,
                     int rate = kRate) {
  const uint16_t bits = as_float ? 32 : 16;
  const uint32_t data_bytes = uint32_t(samples.size() * bits / 8);
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  put32(36 + data_bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  put16(as_float ? 3 : 1);
  put16(uint16_t(channels));
  put32(uint32_t(rate));
  put32(uint32_t(rate * channels * bits / 8));
  put16(uint16_t(channels * bits / 8));
  put16(bits);
  std::fwrite("data", 1, 4, f);
  put32(data_bytes);
  for (float s : samples) {
    if (as_float) {
      std::fwrite(&s, 4, 1, f);
    } else {
      const int16_t v = int16_t(std::lround(std::clamp(s, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
      std::fwrite(&v, 2, 1, f);
    }
  }
  std::fclose(f);
}

}  // namespace zelvo::test
