// Echo: each channel repeats after its own delay (even channels the left
// delay, odd ones the right), fed back by the feedback share; with pan
// delay on, every repeat crosses to the other side.
#pragma once

#include <vector>

#include "audio/effects/delay_line.h"
#include "audio/effects/float_effect.h"
#include "zelvo.h"

namespace zelvo {

class Echo : public RecordEffect<ZelvoFxEcho> {
 public:
  static constexpr ZelvoFxEcho kDefaults = {50.0f, 50.0f, 500.0f, 500.0f, 0};
  Echo() : RecordEffect(kDefaults) {}
  void Run(float *samples, size_t frames) override;

 protected:
  bool Valid(const ZelvoFxEcho &r) const override;
  void Configure(const AudioFormat &format) override;
  void Apply() override;

 private:
  std::vector<DelayLine> lines_;
  size_t delay_[2] = {1, 1};  // samples: left, right
  float wet_ = 0, dry_ = 1, feedback_ = 0;
  bool pan_ = false;
};

}  // namespace zelvo
