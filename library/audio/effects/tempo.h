// CTempo: tempo, pitch and rate of the samples through SoundTouch. Bypassed
// while tempo is 1 and pitch 0. A buffer never grows: what SoundTouch makes
// beyond the input's length waits in its output queue for later buffers,
// and that queue is held to one second (the oldest excess is dropped) so
// that a slow tempo cannot grow the delay and the memory without bound.
#pragma once

#include <memory>
#include <vector>

#include "audio/effects/base_fx.h"
#include "zelvo.h"

namespace soundtouch {
class SoundTouch;
}

namespace zelvo {

class CTempo : public CBaseFX {
 public:
  static constexpr ZelvoFxTempo kDefaults = {1.0f, 0.0f, 1.0f};
  CTempo();
  ~CTempo() override;

  bool Init(const AudioFormat &format) override;
  void GetParameters(void *record) const override;
  void SetParameters(const void *record) override;
  size_t Process(uint8_t *buffer, size_t length) override;
  void FormatChanged(const AudioFormat &format) override;

  // Frames waiting in SoundTouch's output queue.
  size_t QueuedFrames() const;

 private:
  // Runs `frames` float frames through SoundTouch in place; returns the
  // frames handed back.
  size_t Stretch(float *samples, size_t frames);

  std::unique_ptr<soundtouch::SoundTouch> processor_;
  ZelvoFxTempo params_ = kDefaults;
  AudioFormat format_;
  std::vector<float> work_;
};

}  // namespace zelvo
