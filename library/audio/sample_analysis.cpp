#include "audio/sample_analysis.h"

#include <kiss_fft.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelvo {

namespace {

constexpr int kPoints = 512;

// One transform set-up for every call: kiss_fft only reads it when input
// and output are different blocks.
kiss_fft_cfg InverseTransform() {
  static const kiss_fft_cfg config = kiss_fft_alloc(kPoints, 1, nullptr, nullptr);
  return config;
}

// Peak of `n` 16-bit samples of `channels` interleaved channels. The scan
// covers min(n / channels, 2048) samples; with two or more channels it
// steps a frame at a time and counts the samples it stepped over.
uint32_t Peak(const int16_t *samples, size_t n, int channels) {
  const size_t m = std::min(n / size_t(channels), size_t(2048));
  int left = 0, right = 0;
  if (channels == 1) {
    for (size_t i = 0; i < m; ++i) left = std::max(left, int(samples[i]));
  } else {
    for (size_t i = 0; i < m; i += size_t(channels), samples += channels) {
      left = std::max(left, int(samples[0]));
      right = std::max(right, int(samples[1]));
    }
  }
  return uint32_t(right) << 16 | uint32_t(left);
}

}  // namespace

uint32_t HistorySpectrum(SampleHistory &history, float *bins, GstClockTime now) {
  kiss_fft_cfg config = InverseTransform();
  const AudioFormat format = history.Format();
  if (!config || !format.Known()) return 0;
  std::vector<float> x(kPoints, 0.0f);
  const uint32_t taken = history.ReadFloat(x.data(), kPoints * 4, now);
  std::vector<kiss_fft_cpx> z(kPoints), spectrum(kPoints);
  const auto rate = float(format.rate);
  for (int k = 0; k < kPoints; ++k) {
    z[size_t(k)].r = x[size_t(k)];
    z[size_t(k)].i = float(k) / rate;
  }
  kiss_fft(config, z.data(), spectrum.data());
  for (int m = 0; m < kSpectrumBins; ++m) {
    const kiss_fft_cpx &v = spectrum[size_t(m)];
    bins[m] = std::sqrt(v.r * v.r + v.i * v.i) / 1000.0f;
  }
  return taken;
}

uint32_t HistoryLevel(SampleHistory &history, GstClockTime now) {
  const AudioFormat format = history.Format();
  if (!format.Known()) return 0;
  // 20 ms of audio in bytes.
  const size_t w = size_t(format.rate) * size_t(format.BytesPerFrame()) * 20 / 1000;
  if (format.bits == 16 && !format.is_float) {
    std::vector<int16_t> pcm((w + 1) / 2, 0);
    const uint32_t got = history.ReadRaw(pcm.data(), uint32_t(w), now);
    return got ? Peak(pcm.data(), got / 2, format.channels) : 0;
  }
  // Other sizes: the same 20 ms as float, then on the 16-bit scale.
  const size_t n = w / size_t(format.BytesPerSample());
  std::vector<float> samples(n, 0.0f);
  const uint32_t got = history.ReadFloat(samples.data(), uint32_t(n * 4), now);
  if (got == 0) return 0;
  const size_t converted = got / size_t(format.BytesPerSample());
  std::vector<int16_t> pcm(converted);
  for (size_t i = 0; i < converted; ++i)
    pcm[i] = int16_t(std::clamp(std::trunc(samples[i] * 32768.0f), -32768.0f, 32767.0f));
  return Peak(pcm.data(), converted, format.channels);
}

}  // namespace zelvo
