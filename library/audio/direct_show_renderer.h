// CDirectShowRenderer: the audio output of ordinary channels. Its volume
// control is the volume and balance stages of an output bin: the device the
// channel's configuration names (added before rendering, so the audio is
// routed to it) or else the graph's default audio renderer.
#pragma once

#include "audio/audio_renderer.h"

namespace zelvo {

class CDirectShowRenderer : public CAudioRenderer {
 public:
  bool IsReady() const override { return bool(renderer_); }
  Result SetVolume(int32_t volume) override;
  Result SetBalance(int32_t balance) override;
  // A device number other than ZELVO_AUDIO_DEFAULT_DEVICE adds that audio
  // renderer (1-based, in the order of the audio renderer device list)
  // under its display name; false when there is no such device.
  bool Attach(platform::Graph *graph, uint32_t device) override;
  // Takes the default audio renderer's stages unless a device is held, and
  // reads the format the held renderer was connected with. False when
  // the graph has no default audio renderer.
  bool CompleteGraph(platform::Graph *graph) override;
  uint32_t ReadData(void *, uint32_t) override { return 0; }

 private:
  // The output bin whose stages are this controller's volume control.
  platform::ElementRef renderer_;
};

}  // namespace zelvo
