#include "audio/effects/param_eq.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zelvo {

bool ParamEq::Valid(const ZelvoFxParamEq &r) const {
  return InRange(r.fCenter, 80, 16000) && InRange(r.fBandwidth, 1, 36) && InRange(r.fGain, -15, 15);
}

void ParamEq::Configure(const AudioFormat &format) { state_.assign(size_t(format.channels), State()); }

// The peaking filter of R. Bristow-Johnson's audio-EQ cookbook, bandwidth
// in octaves between the -3 dB points (semitones / 12). The centre stays
// below a third of the sample rate, where the band still fits.
void ParamEq::Apply() {
  const double rate = format().rate;
  const double center = std::min<double>(params().fCenter, rate / 3.0);
  const double w0 = 2.0 * std::numbers::pi * center / rate;
  const double octaves = params().fBandwidth / 12.0;
  const double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
  const double a = std::pow(10.0, params().fGain / 40.0);
  const double a0 = 1.0 + alpha / a;
  b0_ = float((1.0 + alpha * a) / a0);
  b1_ = float(-2.0 * std::cos(w0) / a0);
  b2_ = float((1.0 - alpha * a) / a0);
  a1_ = b1_;
  a2_ = float((1.0 - alpha / a) / a0);
  neutral_ = params().fGain == 0.0f;
}

void ParamEq::Run(float *samples, size_t frames) {
  if (neutral_) return;  // 0 dB is the identity; keep the state quiet
  const size_t channels = state_.size();
  for (size_t c = 0; c < channels; ++c) {
    State s = state_[c];
    float *p = samples + c;
    for (size_t f = 0; f < frames; ++f, p += channels) {
      const float x = *p;
      const float y = b0_ * x + b1_ * s.x1 + b2_ * s.x2 - a1_ * s.y1 - a2_ * s.y2;
      s.x2 = s.x1;
      s.x1 = x;
      s.y2 = s.y1;
      s.y1 = y;
      *p = y;
    }
    state_[c] = s;
  }
}

}  // namespace zelvo
