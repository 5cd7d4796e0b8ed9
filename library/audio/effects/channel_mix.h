// CChannelMix: copies one side of a 16-bit stereo signal onto the other
// (mode 1 left onto right, any other non-zero mode right onto left).
#pragma once

#include "audio/effects/base_fx.h"
#include "zelvo.h"

namespace zelvo {

class CChannelMix : public CBaseFX {
 public:
  // Only 16-bit stereo is accepted.
  bool Init(const AudioFormat &format) override;
  void GetParameters(void *record) const override;
  void SetParameters(const void *record) override;
  size_t Process(uint8_t *buffer, size_t length) override;
  // A later format is taken as it comes; the effect keeps working on
  // 4-byte frames of two 16-bit samples.
  void FormatChanged(const AudioFormat &) override {}

 private:
  int32_t mode_ = ZELVO_CHANNEL_MIX_OFF;
};

}  // namespace zelvo
