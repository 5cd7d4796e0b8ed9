// ModulatedDelay: the engine of chorus and flanger. Each channel reads its
// delay line at a delay swept by a low-frequency oscillator, feeds part of
// what it reads back, and mixes it with the dry signal. Odd channels run
// their oscillator at the left/right phase offset.
#pragma once

#include <vector>

#include "audio/effects/delay_line.h"
#include "audio/effects/float_effect.h"

namespace zelvo {

class ModulatedDelay {
 public:
  // The record fields chorus and flanger share, in their units.
  struct Settings {
    float wet_dry;    // percent
    float depth;      // percent of the delay swept either way
    float feedback;   // percent, negative inverts
    float frequency;  // Hz
    int waveform;     // ZELVO_FX_WAVE_*
    float delay;      // ms
    int phase;        // ZELVO_FX_PHASE_*
  };

  // Room for delays up to twice `max_delay_ms` (the sweep's top).
  void Configure(const AudioFormat &format, float max_delay_ms);
  void Apply(const Settings &settings);
  void Run(float *samples, size_t frames);

 private:
  float Oscillator(double phase) const;

  std::vector<DelayLine> lines_;
  int rate_ = 0;
  float wet_ = 0, dry_ = 1, feedback_ = 0;
  float center_ = 1, swing_ = 0;  // samples
  bool sine_ = true;
  double phase_ = 0, step_ = 0, offset_ = 0;  // cycles
};

}  // namespace zelvo
