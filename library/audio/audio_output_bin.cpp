#include "audio/audio_output_bin.h"

#include "audio/balance_stage.h"

namespace zelvo {

platform::ElementRef MakeAudioOutputBin(const char *name, platform::ElementRef sink) {
  using platform::Graph;
  const platform::ElementRef convert = Graph::Make("audioconvert");
  const platform::ElementRef resample = Graph::Make("audioresample");
  const platform::ElementRef volume = Graph::Make("volume", kVolumeStageName);
  const platform::ElementRef balance =
      platform::ElementRef::Sink(GST_ELEMENT(g_object_new(BalanceStageType(), "name", kBalanceStageName, nullptr)));
  if (!sink || !convert || !resample || !volume || !balance) return {};
  platform::ElementRef bin = platform::ElementRef::Sink(gst_bin_new(name));
  gst_bin_add_many(GST_BIN(bin.get()), convert.get(), resample.get(), volume.get(), balance.get(), sink.get(), nullptr);
  gst_element_link_many(convert.get(), resample.get(), volume.get(), balance.get(), sink.get(), nullptr);
  platform::AddGhostInput(bin.get(), convert.get());
  return bin;
}

void InstallDefaultAudioOutput() {
  // The platform's audio output behind a volume and a balance stage.
  platform::SetDefaultAudioOutput(
      [](const char *name) { return MakeAudioOutputBin(name, platform::Graph::Make("autoaudiosink")); });
}

}  // namespace zelvo
