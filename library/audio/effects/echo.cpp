/*
 * Repeats each channel through its own delay line, with feedback and a wet/dry mix. Configure
 * sizes the lines for 2 s at the stream rate, Apply turns the delays from milliseconds into whole
 * samples, and Run keeps the lines across buffers.
 */
#include "audio/effects/echo.h"

#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {
constexpr float kMaxDelayMs = 2000.0f;
}

bool Echo::Valid(const ZelvoFxEcho &r) const {
  return InRange(r.fWetDryMix, 0, 100) && InRange(r.fFeedback, 0, 100) && InRange(r.fLeftDelay, 1, kMaxDelayMs) &&
         InRange(r.fRightDelay, 1, kMaxDelayMs) && (r.lPanDelay == 0 || r.lPanDelay == 1);
}

void Echo::Configure(const AudioFormat &format) {
  lines_.assign(size_t(format.channels), DelayLine());
  // 2000 ms at 48000 Hz is 96000 samples, a ring of 131072.
  const size_t max_delay = size_t(std::ceil(kMaxDelayMs * float(format.rate) / 1000.0f));
  for (DelayLine &line : lines_) line.Resize(max_delay);
}

void Echo::Apply() {
  const float rate = float(format().rate);
  // 500 ms at 44100 Hz is 22050 samples; the floor of 1 keeps each read behind the write.
  delay_[0] = std::max<size_t>(1, size_t(std::lround(params().fLeftDelay * rate / 1000.0f)));
  delay_[1] = std::max<size_t>(1, size_t(std::lround(params().fRightDelay * rate / 1000.0f)));
  wet_ = params().fWetDryMix / 100.0f;
  dry_ = 1.0f - wet_;
  feedback_ = params().fFeedback / 100.0f;
  pan_ = params().lPanDelay != 0;
}

void Echo::Run(float *samples, size_t frames) {
  const size_t channels = lines_.size();
  // Pan delay crosses pairs of channels; an odd last channel keeps its own.
  const bool cross = pan_ && channels >= 2;
  // Channels never exceed kMaxChannels (8), because FloatEffect refuses more.
  float delayed[8];
  for (size_t f = 0; f < frames; ++f) {
    float *frame = samples + f * channels;
    // All lines are read before any is written, so the partner's delayed value is ready when it is
    // fed back.
    for (size_t c = 0; c < channels; ++c) delayed[c] = lines_[c].Read(delay_[c & 1]);
    for (size_t c = 0; c < channels; ++c) {
      const size_t partner = (cross && (c ^ 1) < channels) ? (c ^ 1) : c;
      // Only the feedback crosses to the partner; the wet output uses the channel's own delayed
      // sample.
      lines_[c].Write(frame[c] + feedback_ * delayed[partner]);
      frame[c] = dry_ * frame[c] + wet_ * delayed[c];
    }
  }
}

}  // namespace zelvo
