// Chorus and flanger: the same swept delay (ModulatedDelay) with the
// ranges and defaults of their own records: chorus up to 20 ms of delay,
// flanger up to 4 ms.
#pragma once

#include "audio/effects/float_effect.h"
#include "audio/effects/modulated_delay.h"
#include "zelvo.h"

namespace zelvo {

// `Record` is ZelvoFxChorus or ZelvoFxFlanger (the same fields).
template <typename Record>
class SweptDelayEffect : public RecordEffect<Record> {
 public:
  SweptDelayEffect(const Record &defaults, float max_delay_ms)
      : RecordEffect<Record>(defaults), max_delay_ms_(max_delay_ms) {}
  void Run(float *samples, size_t frames) override { engine_.Run(samples, frames); }

 protected:
  bool Valid(const Record &r) const override {
    return InRange(r.fWetDryMix, 0, 100) && InRange(r.fDepth, 0, 100) && InRange(r.fFeedback, -99, 99) &&
           InRange(r.fFrequency, 0, 10) &&
           (r.lWaveform == ZELVO_FX_WAVE_TRIANGLE || r.lWaveform == ZELVO_FX_WAVE_SINE) &&
           InRange(r.fDelay, 0, max_delay_ms_) && r.lPhase >= ZELVO_FX_PHASE_NEG_180 && r.lPhase <= ZELVO_FX_PHASE_180;
  }
  void Configure(const AudioFormat &format) override { engine_.Configure(format, max_delay_ms_); }
  void Apply() override {
    const Record &r = this->params();
    engine_.Apply({r.fWetDryMix, r.fDepth, r.fFeedback, r.fFrequency, r.lWaveform, r.fDelay, r.lPhase});
  }

 private:
  float max_delay_ms_;
  ModulatedDelay engine_;
};

class Chorus : public SweptDelayEffect<ZelvoFxChorus> {
 public:
  static constexpr ZelvoFxChorus kDefaults = {50.0f, 10.0f, 25.0f, 1.1f, ZELVO_FX_WAVE_SINE, 16.0f, ZELVO_FX_PHASE_90};
  Chorus() : SweptDelayEffect(kDefaults, 20.0f) {}
};

class Flanger : public SweptDelayEffect<ZelvoFxFlanger> {
 public:
  static constexpr ZelvoFxFlanger kDefaults = {
      50.0f, 100.0f, -50.0f, 0.25f, ZELVO_FX_WAVE_SINE, 2.0f, ZELVO_FX_PHASE_ZERO};
  Flanger() : SweptDelayEffect(kDefaults, 4.0f) {}
};

}  // namespace zelvo
