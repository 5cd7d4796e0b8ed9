#include "audio/audio_renderer.h"

#include <gst/audio/audio.h>

namespace zelvo {

void CAudioRenderer::RecordConnectedFormat(GstElement *renderer) {
  if (!renderer) return;
  GstPad *input = gst_element_get_static_pad(renderer, "sink");
  GstCaps *caps = input ? gst_pad_get_current_caps(input) : nullptr;
  GstAudioInfo info;
  if (caps && gst_audio_info_from_caps(&info, caps)) {
    channels = GST_AUDIO_INFO_CHANNELS(&info);
    sample_rate = GST_AUDIO_INFO_RATE(&info);
    bits_per_sample = GST_AUDIO_INFO_WIDTH(&info);
    // More than two channels need the extensible layout to say which
    // speaker each channel feeds.
    extensible = channels > 2 ? 1 : 0;
  }
  if (caps) gst_caps_unref(caps);
  if (input) gst_object_unref(input);
}

}  // namespace zelvo
