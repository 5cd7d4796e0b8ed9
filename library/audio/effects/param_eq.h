// ParamEq: one peaking band (a biquad per channel) boosting or cutting
// around a centre frequency by a bandwidth given in semitones.
#pragma once

#include <vector>

#include "audio/effects/float_effect.h"
#include "zelvo.h"

namespace zelvo {

class ParamEq : public RecordEffect<ZelvoFxParamEq> {
 public:
  static constexpr ZelvoFxParamEq kDefaults = {8000.0f, 12.0f, 0.0f};
  ParamEq() : RecordEffect(kDefaults) {}
  void Run(float *samples, size_t frames) override;

 protected:
  bool Valid(const ZelvoFxParamEq &r) const override;
  void Configure(const AudioFormat &format) override;
  void Apply() override;

 private:
  struct State {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::vector<State> state_;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  bool neutral_ = true;
};

}  // namespace zelvo
