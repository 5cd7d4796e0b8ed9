#include "audio/effects/tempo.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/sample_convert.h"

namespace zelvo {

namespace {
constexpr float kMinRate = 0.1f;
// Factors and shifts beyond these make SoundTouch compute nonsense or
// unbounded work; a record asking for them is refused.
constexpr float kMaxFactor = 100.0f;
constexpr float kMaxSemitones = 60.0f;

int StretchChannels(const AudioFormat &format) { return std::min(format.channels, 2); }
}  // namespace

CTempo::CTempo() = default;
CTempo::~CTempo() = default;

bool CTempo::Init(const AudioFormat &format) {
  if (processor_) return true;
  if (!format.Known()) return false;
  processor_ = std::make_unique<soundtouch::SoundTouch>();
  format_ = format;
  processor_->setSampleRate(uint(format.rate));
  processor_->setChannels(uint(StretchChannels(format)));
  processor_->setSetting(SETTING_USE_QUICKSEEK, 0);
  processor_->setSetting(SETTING_USE_AA_FILTER, 0);
  processor_->setSetting(SETTING_AA_FILTER_LENGTH, 56);
  processor_->setSetting(SETTING_SEQUENCE_MS, 120);
  processor_->setSetting(SETTING_SEEKWINDOW_MS, 28);
  processor_->setSetting(SETTING_OVERLAP_MS, 28);
  return true;
}

void CTempo::GetParameters(void *record) const {
  if (record) std::memcpy(record, &params_, sizeof params_);
}

void CTempo::SetParameters(const void *record) {
  if (!record || !processor_) return;
  ZelvoFxTempo r;
  std::memcpy(&r, record, sizeof r);
  if (!std::isfinite(r.tempo) || !std::isfinite(r.pitch) || !std::isfinite(r.rate) || r.tempo <= 0 ||
      r.tempo > kMaxFactor || r.rate > kMaxFactor || std::fabs(r.pitch) > kMaxSemitones)
    return;
  r.rate = std::max(r.rate, kMinRate);
  params_ = r;
  processor_->setPitchSemiTones(params_.pitch);
  processor_->setRate(params_.rate);
  processor_->setTempo(params_.tempo);
}

void CTempo::FormatChanged(const AudioFormat &format) {
  format_ = format;
  if (format.channels <= 2 && format.Known() && processor_) {
    processor_->flush();
    processor_->setSampleRate(uint(format.rate));
    processor_->setChannels(uint(format.channels));
  }
}

size_t CTempo::QueuedFrames() const { return processor_ ? processor_->numSamples() : 0; }

size_t CTempo::Stretch(float *samples, size_t frames) {
  processor_->putSamples(samples, uint(frames));
  const size_t out = processor_->receiveSamples(samples, uint(frames));
  const size_t limit = size_t(format_.rate);
  if (const size_t queued = processor_->numSamples(); queued > limit) processor_->receiveSamples(uint(queued - limit));
  return out;
}

size_t CTempo::Process(uint8_t *buffer, size_t length) {
  if (params_.tempo == 1.0f && params_.pitch == 0.0f) return length;
  if (!processor_ || format_.channels > 2 || !format_.Known()) return length;
  const size_t frame_bytes = size_t(format_.BytesPerFrame());
  const size_t frames = length / frame_bytes;
  if (format_.is_float && format_.bits == 32) return Stretch(reinterpret_cast<float *>(buffer), frames) * frame_bytes;
  const size_t samples = frames * size_t(format_.channels);
  if (work_.size() < samples) work_.resize(samples);
  if (!IntToFloat(buffer, work_.data(), samples, format_.BytesPerSample())) return length;
  const size_t out = Stretch(work_.data(), frames);
  FloatToInt(work_.data(), buffer, out * size_t(format_.channels), format_.BytesPerSample());
  return out * frame_bytes;
}

}  // namespace zelvo
