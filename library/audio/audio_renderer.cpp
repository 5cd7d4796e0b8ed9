#include "audio/audio_renderer.h"

#include <gst/audio/audio.h>

namespace zelvo {

void CAudioRenderer::RecordConnectedFormat(GstElement *renderer) {
  if (!renderer) return;
  const platform::PadRef input = platform::PadRef::Adopt(gst_element_get_static_pad(renderer, "sink"));
  const platform::CapsRef caps = platform::CapsRef::Adopt(input ? gst_pad_get_current_caps(input.get()) : nullptr);
  GstAudioInfo info;
  if (caps && gst_audio_info_from_caps(&info, caps.get())) {
    channels = GST_AUDIO_INFO_CHANNELS(&info);
    sample_rate = GST_AUDIO_INFO_RATE(&info);
    bits_per_sample = GST_AUDIO_INFO_WIDTH(&info);
    // More than two channels need the extensible layout to say which
    // speaker each channel feeds.
    extensible = channels > 2 ? 1 : 0;
  }
}

}  // namespace zelvo
