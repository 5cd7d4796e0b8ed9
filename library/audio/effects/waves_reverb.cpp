#include "audio/effects/waves_reverb.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {
// Line lengths in samples at 44.1 kHz (mutually prime, the classic tuning),
// scaled to the stream's rate; odd channels add kSpread.
constexpr int kCombTuning[] = {1116, 1277, 1422, 1617};
constexpr int kAllPassTuning[] = {556, 341};
constexpr int kSpread = 23;
constexpr float kAllPassGain = 0.5f;
// The combs' sum is brought back to about the input's level.
constexpr float kWetScale = 0.25f;
// The mix at the bottom of its range silences the reverb entirely.
constexpr float kMixFloorDb = -96.0f;

size_t Scaled(int tuning, int rate, size_t channel) {
  return size_t(std::lround(double(tuning + (channel & 1) * kSpread) * rate / 44100.0));
}
}  // namespace

bool WavesReverb::Valid(const ZelvoFxWavesReverb &r) const {
  return InRange(r.fInGain, -96, 0) && InRange(r.fReverbMix, -96, 0) && InRange(r.fReverbTime, 0.001f, 3000) &&
         InRange(r.fHighFreqRTRatio, 0.001f, 0.999f);
}

void WavesReverb::Configure(const AudioFormat &format) {
  tanks_.assign(size_t(format.channels), Tank());
  for (size_t c = 0; c < tanks_.size(); ++c) {
    for (size_t i = 0; i < kCombs; ++i) {
      Comb &comb = tanks_[c].combs[i];
      comb.length = std::max<size_t>(1, Scaled(kCombTuning[i], format.rate, c));
      comb.line.Resize(comb.length);
    }
    for (size_t i = 0; i < kAllPasses; ++i) {
      AllPass &pass = tanks_[c].all_passes[i];
      pass.length = std::max<size_t>(1, Scaled(kAllPassTuning[i], format.rate, c));
      pass.line.Resize(pass.length);
    }
  }
}

void WavesReverb::Apply() {
  const double rate = format().rate;
  const double time = params().fReverbTime / 1000.0;
  const double high_time = time * params().fHighFreqRTRatio;
  in_gain_ = DbToGain(params().fInGain);
  mix_ = params().fReverbMix <= kMixFloorDb ? 0.0f : DbToGain(params().fReverbMix) * kWetScale;
  for (Tank &tank : tanks_) {
    for (Comb &comb : tank.combs) {
      const double seconds = double(comb.length) / rate;
      const double low = std::pow(10.0, -3.0 * seconds / time);
      const double high = std::pow(10.0, -3.0 * seconds / high_time);
      // A one-pole low-pass with gain `low` at 0 Hz and `high` at the
      // Nyquist frequency; the pole is held below 0.9 so a tiny ratio
      // still leaves a dull tail rather than only its DC part.
      const double ratio = high / low;
      comb.feedback = float(low);
      comb.damping = float(std::min(0.9, (1.0 - ratio) / (1.0 + ratio)));
    }
  }
}

void WavesReverb::Run(float *samples, size_t frames) {
  const size_t channels = tanks_.size();
  if (mix_ == 0.0f) {
    // No reverb wanted: the tanks stay idle and only the input gain applies.
    if (in_gain_ != 1.0f)
      for (size_t i = 0; i < frames * channels; ++i) samples[i] *= in_gain_;
    return;
  }
  for (size_t c = 0; c < channels; ++c) {
    Tank &tank = tanks_[c];
    float *p = samples + c;
    for (size_t f = 0; f < frames; ++f, p += channels) {
      const float input = *p * in_gain_;
      float wet = 0;
      for (Comb &comb : tank.combs) {
        const float out = comb.line.Read(comb.length);
        comb.filtered = out + comb.damping * (comb.filtered - out);
        comb.line.Write(input + comb.feedback * comb.filtered);
        wet += out;
      }
      for (AllPass &pass : tank.all_passes) {
        const float delayed = pass.line.Read(pass.length);
        const float v = wet + kAllPassGain * delayed;
        pass.line.Write(v);
        wet = delayed - kAllPassGain * v;
      }
      *p = input + mix_ * wet;
    }
  }
}

}  // namespace zelvo
