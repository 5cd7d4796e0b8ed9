// WavesReverb: a Schroeder reverberator per channel (parallel feedback
// combs, then series all-passes). Each comb's loop gain makes its echoes
// fall 60 dB in the reverb time; a low-pass in the loop makes high
// frequencies fall in the reverb time times the high-frequency ratio. Odd
// channels use slightly longer lines, so the sides decorrelate.
#pragma once

#include <array>
#include <vector>

#include "audio/effects/delay_line.h"
#include "audio/effects/float_effect.h"
#include "zelvo.h"

namespace zelvo {

class WavesReverb : public RecordEffect<ZelvoFxWavesReverb> {
 public:
  static constexpr ZelvoFxWavesReverb kDefaults = {0.0f, 0.0f, 1000.0f, 0.001f};
  WavesReverb() : RecordEffect(kDefaults) {}
  void Run(float *samples, size_t frames) override;

 protected:
  bool Valid(const ZelvoFxWavesReverb &r) const override;
  void Configure(const AudioFormat &format) override;
  void Apply() override;

 private:
  static constexpr size_t kCombs = 4;
  static constexpr size_t kAllPasses = 2;
  struct Comb {
    DelayLine line;
    size_t length = 1;
    float feedback = 0;  // loop gain at low frequencies
    float damping = 0;   // loop low-pass pole
    float filtered = 0;
  };
  struct AllPass {
    DelayLine line;
    size_t length = 1;
  };
  struct Tank {
    std::array<Comb, kCombs> combs;
    std::array<AllPass, kAllPasses> all_passes;
  };
  std::vector<Tank> tanks_;
  float in_gain_ = 1, mix_ = 1;
};

}  // namespace zelvo
