/*
 * Drives a channel's audio output through the volume and balance stages of a renderer bin. Attach
 * may add a bin for a chosen device to the graph, and CompleteGraph falls back to the graph's
 * default audio renderer when no bin is held. The setters look up their stage by name inside the
 * held bin on each call. Until one of those two calls has supplied a renderer, the setters fail
 * with ZELVO_ERROR_NOAUDIO.
 */
#include "audio/direct_show_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_output_bin.h"
#include "devices/device_list.h"
#include "platform/library_state.h"

namespace zelvo {

namespace {

// Volume in hundredths of a decibel (0 full, -10000 silence) for a volume
// of 1..100: ln(v * 100) * 1085.73 - 10000.
int32_t VolumeToCentibels(int32_t volume) { return int32_t(std::log(double(volume) * 100.0) * 1085.73 - 10000.0); }

// Hundredths of a decibel to a linear factor, 10^(c/2000): 0 gives 1, and -5000 (volume 1) gives
// about 0.0032.
double CentibelsToGain(int32_t centibels) { return std::pow(10.0, centibels / 2000.0); }

// The balance is the attenuation of the other side in hundredths of a
// decibel (negative: the right side is quieter). The balance stage keeps
// one side and scales the other by 1 - |panorama|.
float BalanceToPanorama(int32_t balance) {
  // Balance -1000 gives other = 10^-0.5 ≈ 0.316 and a panorama of -0.684; balance 0 gives 0 on
  // either branch.
  const double other = CentibelsToGain(-std::abs(balance));
  return float(balance < 0 ? other - 1.0 : 1.0 - other);
}

platform::ElementRef Stage(const platform::ElementRef &renderer, const char *name) {
  // gst_bin_get_by_name returns a new reference, which Adopt takes over; an empty renderer gives
  // an empty stage.
  return platform::ElementRef::Adopt(renderer ? gst_bin_get_by_name(GST_BIN(renderer.get()), name) : nullptr);
}

}  // namespace

bool CDirectShowRenderer::Attach(platform::Graph *graph, uint32_t device) {
  // The default device adds nothing and leaves renderer_ empty, so CompleteGraph can fill it.
  if (device == ZELVO_AUDIO_DEFAULT_DEVICE) return true;
  const DeviceRef chosen = FindDevice(DeviceCategory::AudioRenderer, device);
  if (!chosen) return false;
  std::string graph_name = DeviceName(chosen.get());
  if (graph_name.empty()) graph_name = "Audio Device";
  platform::ElementRef bin = MakeAudioOutputBin(graph_name.c_str(), MakeDeviceElement(chosen.get()));
  // On failure renderer_ keeps its previous value.
  if (!bin || Failed(graph->AddFilter(bin, graph_name))) return false;
  renderer_ = std::move(bin);
  return true;
}

bool CDirectShowRenderer::CompleteGraph(platform::Graph *graph) {
  platform::ElementRef found = graph->FindFilterByName(platform::kDefaultAudioRendererName);
  // A device bin added by Attach takes precedence over the default renderer, but the result still
  // reports whether the default renderer exists.
  if (found && !renderer_) renderer_ = found;
  RecordConnectedFormat(renderer_.get());
  return bool(found);
}

Result CDirectShowRenderer::SetVolume(int32_t requested) {
  const platform::ElementRef stage = Stage(renderer_, kVolumeStageName);
  if (!stage) return Result::Failure(ZELVO_ERROR_NOAUDIO);
  volume = std::clamp(requested, 1, 100);
  // A request of 0 or below mutes (gain 0) while volume records 1. A request of 50 gives
  // ln(5000)·1085.73 - 10000 ≈ -752 centibels, a gain of about 0.42.
  const double gain = requested <= 0 ? 0.0 : CentibelsToGain(VolumeToCentibels(volume));
  g_object_set(stage.get(), "volume", gain, nullptr);
  return Result::Success();
}

Result CDirectShowRenderer::SetBalance(int32_t requested) {
  const platform::ElementRef stage = Stage(renderer_, kBalanceStageName);
  if (!stage) return Result::Failure(ZELVO_ERROR_NOAUDIO);
  balance = std::clamp(requested, -10000, 10000);
  g_object_set(stage.get(), "panorama", BalanceToPanorama(balance), nullptr);
  return Result::Success();
}

}  // namespace zelvo
