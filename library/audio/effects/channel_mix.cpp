/*
 * Copies one 16-bit side of each stereo frame onto the other, as the mode in its unchecked
 * parameter record says. Init accepts only 16-bit integer stereo.
 */
#include "audio/effects/channel_mix.h"

#include <cstring>

namespace zelvo {

bool CChannelMix::Init(const AudioFormat &format) {
  return format.channels == 2 && format.bits == 16 && !format.is_float;
}

void CChannelMix::GetParameters(void *record) const {
  if (record) std::memcpy(record, &mode_, sizeof mode_);
}

void CChannelMix::SetParameters(const void *record) {
  if (record) std::memcpy(&mode_, record, sizeof mode_);
}

size_t CChannelMix::Process(uint8_t *buffer, size_t length) {
  if (mode_ == ZELVO_CHANNEL_MIX_OFF) return length;
  // Byte 0 holds the left sample and byte 2 the right. Left-to-right copies byte 0 onto byte 2,
  // and any other non-zero mode copies byte 2 onto byte 0; a trailing partial frame is left alone.
  const size_t from = mode_ == ZELVO_CHANNEL_MIX_LEFT_TO_RIGHT ? 0 : 2;
  const size_t to = 2 - from;
  for (size_t at = 0; at + 4 <= length; at += 4) std::memcpy(buffer + at + to, buffer + at + from, 2);
  return length;
}

}  // namespace zelvo
