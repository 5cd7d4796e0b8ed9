/*
 * Sweeps a fractional delay per channel with a low-frequency oscillator. Configure sizes the lines
 * and Apply turns the settings into samples and cycles. Run advances one shared phase per frame
 * and reads odd channels at the phase offset.
 */
#include "audio/effects/modulated_delay.h"

#include <cmath>
#include <numbers>

#include "zelvo.h"

namespace zelvo {

void ModulatedDelay::Configure(const AudioFormat &format, float max_delay_ms) {
  rate_ = format.rate;
  lines_.assign(size_t(format.channels), DelayLine());
  // Chorus's 20 ms at 48000 Hz gives 1920 + 2 samples and a ring of 2048; the top of the sweep
  // reads up to delay 1922.
  const size_t max_delay = size_t(std::ceil(2.0f * max_delay_ms * float(rate_) / 1000.0f)) + 2;
  for (DelayLine &line : lines_) line.Resize(max_delay);
}

void ModulatedDelay::Apply(const Settings &s) {
  wet_ = s.wet_dry / 100.0f;
  dry_ = 1.0f - wet_;
  feedback_ = s.feedback / 100.0f;
  // The line is read one sample behind the write at the least, so that
  // feedback always takes a sample already written.
  center_ = s.delay * float(rate_) / 1000.0f + 1.0f;
  // With the chorus defaults at 48000 Hz, center is 769 and swing 76.8, so the delay moves between
  // about 692 and 846 samples.
  swing_ = (center_ - 1.0f) * s.depth / 100.0f;
  sine_ = s.waveform == ZELVO_FX_WAVE_SINE;
  // 1.1 Hz at 48000 Hz advances about 2.29e-5 cycle per frame.
  step_ = double(s.frequency) / double(rate_);
  static constexpr double kOffsets[] = {-0.5, -0.25, 0.0, 0.25, 0.5};
  // The phase constant indexes the five offsets directly, from -1/2 to +1/2 cycle.
  offset_ = kOffsets[s.phase];
}

// One cycle of the oscillator in -1..1 at `phase` cycles.
float ModulatedDelay::Oscillator(double phase) const {
  // This also wraps the offset phase: 0.8 + 0.5 becomes 0.3.
  phase -= std::floor(phase);
  if (sine_) return float(std::sin(2.0 * std::numbers::pi * phase));
  // The triangle is -1 at 0, 1 at 0.5 and back to -1 at 1.
  return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
}

void ModulatedDelay::Run(float *samples, size_t frames) {
  const size_t channels = lines_.size();
  for (size_t f = 0; f < frames; ++f) {
    float *frame = samples + f * channels;
    const float delay[2] = {center_ + swing_ * Oscillator(phase_), center_ + swing_ * Oscillator(phase_ + offset_)};
    for (size_t c = 0; c < channels; ++c) {
      const float wet = lines_[c].ReadFraction(delay[c & 1]);
      lines_[c].Write(frame[c] + feedback_ * wet);
      frame[c] = dry_ * frame[c] + wet_ * wet;
    }
    phase_ += step_;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

}  // namespace zelvo
