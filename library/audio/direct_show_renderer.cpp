#include "audio/direct_show_renderer.h"

#include <algorithm>
#include <cmath>

#include "frame/library_state.h"

namespace zelvo {

namespace {

// Volume in hundredths of a decibel (0 full, -10000 silence) for a volume
// of 1..100: ln(v * 100) * 1085.73 - 10000.
int32_t VolumeToCentibels(int32_t volume) {
  return int32_t(std::log(double(volume) * 100.0) * 1085.73 - 10000.0);
}

}  // namespace

// The sound device is the platform's default output until a device is
// chosen by its position in the list of audio renderers.
int32_t CDirectShowRenderer::Attach(Channel *, platform::Graph *, uint32_t) { return 0; }

int32_t CDirectShowRenderer::CompleteGraph(platform::Graph *graph) {
  renderer_ = graph->FindFilterByName(platform::kDefaultAudioRendererName);
  return renderer_ ? 0 : 1;
}

bool CDirectShowRenderer::SetVolume(int32_t requested) {
  GstElement *stage = renderer_ ? gst_bin_get_by_name(GST_BIN(renderer_.get()), "volume") : nullptr;
  if (!stage) {
    StoreError(ZELVO_ERROR_NOAUDIO);
    return false;
  }
  volume = std::clamp(requested, 1, 100);
  const int32_t centibels = requested <= 0 ? -10000 : VolumeToCentibels(volume);
  const double linear = requested <= 0 ? 0.0 : std::pow(10.0, centibels / 2000.0);
  g_object_set(stage, "volume", linear, nullptr);
  gst_object_unref(stage);
  return true;
}

bool CDirectShowRenderer::SetBalance(int32_t requested) {
  GstElement *stage = renderer_ ? gst_bin_get_by_name(GST_BIN(renderer_.get()), "balance") : nullptr;
  if (!stage) {
    StoreError(ZELVO_ERROR_NOAUDIO);
    return false;
  }
  balance = std::clamp(requested, -10000, 10000);
  g_object_set(stage, "panorama", float(balance) / 10000.0f, nullptr);
  gst_object_unref(stage);
  return true;
}

}  // namespace zelvo
