/*
 * Compresses all channels by one shared gain, taken from the peak envelope across channels, while
 * the signal is delayed by the predelay. Configure sizes one delay line per channel for the
 * largest predelay and clears the envelope. Apply turns the record into follower coefficients, a
 * slope, a makeup factor and a lookahead in samples, and Run carries the envelope across buffers.
 */
#include "audio/effects/compressor.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {
// This is also the top of the predelay range, so the lines fit any valid record.
constexpr float kMaxPredelayMs = 4.0f;

// The coefficient of a one-pole follower that covers 1 - 1/e of a step in
// `ms` milliseconds.
float FollowerCoefficient(float ms, int rate) { return std::exp(-1000.0f / (ms * float(rate))); }
}  // namespace

bool Compressor::Valid(const ZelvoFxCompressor &r) const {
  return InRange(r.fGain, -60, 60) && InRange(r.fAttack, 0.01f, 500) && InRange(r.fRelease, 50, 3000) &&
         InRange(r.fThreshold, -60, 0) && InRange(r.fRatio, 1, 100) && InRange(r.fPredelay, 0, kMaxPredelayMs);
}

void Compressor::Configure(const AudioFormat &format) {
  lines_.assign(size_t(format.channels), DelayLine());
  // 4 ms at 48000 Hz is 192 samples, so each ring holds 256.
  const size_t max_delay = size_t(std::ceil(kMaxPredelayMs * float(format.rate) / 1000.0f));
  for (DelayLine &line : lines_) line.Resize(max_delay);
  envelope_ = 0;
}

void Compressor::Apply() {
  const int rate = format().rate;
  // An attack of 10 ms at 48000 Hz gives exp(-1000/480000) ≈ 0.9979 per sample.
  attack_ = FollowerCoefficient(params().fAttack, rate);
  release_ = FollowerCoefficient(params().fRelease, rate);
  threshold_db_ = params().fThreshold;
  // A ratio of 3 gives 2/3, so a level 6 dB over the threshold is cut by 4 dB and stays 2 dB over.
  slope_ = 1.0f - 1.0f / params().fRatio;
  makeup_ = DbToGain(params().fGain);
  lookahead_ = size_t(std::lround(params().fPredelay * float(rate) / 1000.0f));
}

void Compressor::Run(float *samples, size_t frames) {
  const size_t channels = lines_.size();
  float envelope = envelope_;
  for (size_t f = 0; f < frames; ++f) {
    float *frame = samples + f * channels;
    float peak = 0;
    for (size_t c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    const float coefficient = peak > envelope ? attack_ : release_;
    // The attack coefficient applies while the peak is above the envelope, and the release
    // coefficient while it is below.
    envelope = peak + coefficient * (envelope - peak);
    float gain = makeup_;
    // Skipping the log below 1e-6 keeps a silent envelope from taking log10(0).
    if (envelope > 1e-6f) {
      const float over = 20.0f * std::log10(envelope) - threshold_db_;
      if (over > 0) gain *= DbToGain(-over * slope_);
    }
    for (size_t c = 0; c < channels; ++c) {
      float delayed = frame[c];
      if (lookahead_ > 0) {
        lines_[c].Write(frame[c]);
        // Read(1) is the sample just written, so lookahead_ + 1 gives the sample written
        // lookahead_ frames ago.
        delayed = lines_[c].Read(lookahead_ + 1);
      }
      frame[c] = delayed * gain;
    }
  }
  envelope_ = envelope;
}

}  // namespace zelvo
