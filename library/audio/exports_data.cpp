// Exports that look at a channel's audio: recent samples, their spectrum
// and their level from the sample history of the effects element, and on
// decode channels the decoded audio itself, pulled from the decode
// renderer (after the effects element, when the channel has one).
#include <cstdint>

#include "audio/sample_analysis.h"
#include "audio/sample_history.h"
#include "channel/channel.h"
#include "channel/channel_registry.h"

using zelvo::Channel;
using zelvo::SampleHistory;

namespace {

bool IsSpectrumRequest(uint32_t length) {
  return length == ZELVO_DATA_FFT512 || length == ZELVO_DATA_FFT512 + 1 || length == ZELVO_DATA_FFT512 + 2;
}

// The history of a playing channel, and the stream time now heard (the
// pipeline's position: what its outputs have played); null when the
// channel has no effects element or is not playing (nothing is heard then).
std::shared_ptr<SampleHistory> HistoryHeard(Channel *c, GstClockTime *now) {
  if (!c->audio_effects || !c->graph || c->state != ZELVO_STATE_PLAYING) return nullptr;
  gint64 position = -1;
  if (!gst_element_query_position(GST_ELEMENT(c->graph->pipeline()), GST_FORMAT_TIME, &position) || position < 0)
    return nullptr;
  *now = GstClockTime(position);
  return zelvo::SampleHistoryOf(c->audio_effects.get());
}

}  // namespace

extern "C" {

uint32_t Zelvo_ChannelGetData(ChannelHandle handle, void *buffer, uint32_t length) {
  auto c = zelvo::FindChannel(handle);
  if (!c || !buffer || length == 0) return 0;
  if (c->flags & ZELVO_DECODE) return c->audio_output ? c->audio_output->ReadData(buffer, length) : 0;
  GstClockTime now = GST_CLOCK_TIME_NONE;
  const std::shared_ptr<SampleHistory> history = HistoryHeard(c, &now);
  if (!history) return 0;
  if (IsSpectrumRequest(length)) return zelvo::HistorySpectrum(*history, static_cast<float *>(buffer), now);
  if (length & ZELVO_DATA_FLOAT) return history->ReadFloat(static_cast<float *>(buffer), length & 0xFFFF, now);
  return history->ReadRaw(buffer, length, now);
}

uint32_t Zelvo_ChannelGetLevel(ChannelHandle handle) {
  auto c = zelvo::FindChannel(handle);
  if (!c || (c->flags & ZELVO_DECODE)) return 0;
  GstClockTime now = GST_CLOCK_TIME_NONE;
  const std::shared_ptr<SampleHistory> history = HistoryHeard(c, &now);
  return history ? zelvo::HistoryLevel(*history, now) : 0;
}

}  // extern "C"
