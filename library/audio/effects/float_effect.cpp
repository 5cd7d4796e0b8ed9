/*
 * Runs float-domain effects over raw buffers. 32-bit float is processed in place, and integer PCM
 * goes through the work block and back. A format that is unknown or has too many channels is
 * stored as empty, and Process then returns buffers untouched.
 */
#include "audio/effects/float_effect.h"

#include <cmath>

#include "audio/sample_convert.h"

namespace zelvo {

// -6 dB gives about 0.501.
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

bool FloatEffect::Init(const AudioFormat &format) {
  if (!format.Known() || format.channels > kMaxChannels) return false;
  // In record effects this virtual call reaches RecordEffect::FormatChanged, so Init also computes
  // the coefficients.
  FormatChanged(format);
  return true;
}

void FloatEffect::FormatChanged(const AudioFormat &format) {
  format_ = format;
  if (!format_.Known() || format_.channels > kMaxChannels) {
    format_ = AudioFormat();  // an unusable format passes samples untouched
    return;
  }
  Configure(format_);
}

size_t FloatEffect::Process(uint8_t *buffer, size_t length) {
  const int frame_bytes = format_.BytesPerFrame();
  if (!format_.Known() || frame_bytes <= 0) return length;
  // For 16-bit stereo, 1000 bytes make 250 frames of 500 samples. Bytes of a trailing partial
  // frame are left as they are, and the full length is still returned.
  const size_t frames = length / size_t(frame_bytes);
  if (frames == 0) return length;
  if (format_.is_float && format_.bits == 32) {
    Run(reinterpret_cast<float *>(buffer), frames);
    return length;
  }
  const size_t samples = frames * size_t(format_.channels);
  if (work_.size() < samples) work_.resize(samples);
  // If the conversion fails, the buffer is returned unprocessed.
  if (!IntToFloat(buffer, work_.data(), samples, format_.BytesPerSample())) return length;
  Run(work_.data(), frames);
  FloatToInt(work_.data(), buffer, samples, format_.BytesPerSample());
  return length;
}

}  // namespace zelvo
