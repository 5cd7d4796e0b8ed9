// Compressor: above the threshold the level rises by only 1/ratio of the
// input's rise. The level is the peak of all channels (the channels stay
// balanced), followed with the attack and release times; the signal itself
// is delayed by the predelay, so the gain falls before a peak arrives.
#pragma once

#include <vector>

#include "audio/effects/delay_line.h"
#include "audio/effects/float_effect.h"
#include "zelvo.h"

namespace zelvo {

class Compressor : public RecordEffect<ZelvoFxCompressor> {
 public:
  static constexpr ZelvoFxCompressor kDefaults = {0.0f, 10.0f, 200.0f, -20.0f, 3.0f, 4.0f};
  Compressor() : RecordEffect(kDefaults) {}
  void Run(float *samples, size_t frames) override;

 protected:
  bool Valid(const ZelvoFxCompressor &r) const override;
  void Configure(const AudioFormat &format) override;
  void Apply() override;

 private:
  std::vector<DelayLine> lines_;
  size_t lookahead_ = 0;            // samples
  float attack_ = 0, release_ = 0;  // one-pole coefficients
  float threshold_db_ = 0, slope_ = 0, makeup_ = 1;
  float envelope_ = 0;
};

}  // namespace zelvo
