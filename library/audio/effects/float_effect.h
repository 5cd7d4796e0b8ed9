// FloatEffect: the common frame of the effects that compute in 32-bit
// float. Integer PCM is converted into a work block kept between buffers
// (no allocation per buffer once it has grown) and back; float input is
// processed where it lies. Subclasses see only float frames.
#pragma once

#include <cstring>
#include <vector>

#include "audio/effects/base_fx.h"

namespace zelvo {

class FloatEffect : public CBaseFX {
 public:
  bool Init(const AudioFormat &format) override;
  size_t Process(uint8_t *buffer, size_t length) override;
  void FormatChanged(const AudioFormat &format) override;

  // Processes `frames` interleaved float frames of the format set up.
  virtual void Run(float *samples, size_t frames) = 0;

 protected:
  // (Re)builds the processing state for the format's rate and channels:
  // delay lines are sized for the largest parameter values, so later
  // parameter changes never allocate.
  virtual void Configure(const AudioFormat &format) = 0;
  const AudioFormat &format() const { return format_; }

 private:
  AudioFormat format_;
  std::vector<float> work_;
};

// The record-keeping half of an effect: the current record, refusal of a
// record out of range, and the hook that recomputes coefficients.
template <typename Record>
class RecordEffect : public FloatEffect {
 public:
  void GetParameters(void *record) const override {
    if (record) std::memcpy(record, &params_, sizeof params_);
  }
  void SetParameters(const void *record) override {
    if (!record) return;
    Record candidate;
    std::memcpy(&candidate, record, sizeof candidate);
    if (!Valid(candidate)) return;
    params_ = candidate;
    if (format().Known()) Apply();
  }
  void FormatChanged(const AudioFormat &format) override {
    FloatEffect::FormatChanged(format);
    if (format.Known()) Apply();
  }

 protected:
  explicit RecordEffect(const Record &defaults) : params_(defaults) {}
  virtual bool Valid(const Record &record) const = 0;
  // Recomputes the coefficients from params_ for the current format.
  virtual void Apply() = 0;
  const Record &params() const { return params_; }

 private:
  Record params_;
};

// True when lo <= value <= hi (NaN is never in range).
inline bool InRange(float value, float lo, float hi) { return value >= lo && value <= hi; }

// Decibels to a linear factor.
float DbToGain(float db);

}  // namespace zelvo
