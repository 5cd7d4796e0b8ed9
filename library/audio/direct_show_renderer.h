// CDirectShowRenderer: the audio output of ordinary channels, the graph's
// default audio renderer ("Default Audio Device") or a chosen device.
#pragma once

#include "audio/audio_renderer.h"

namespace zelvo {

class CDirectShowRenderer : public CAudioRenderer {
 public:
  bool IsReady() const override { return bool(renderer_); }
  bool SetVolume(int32_t volume) override;
  int32_t GetVolume() const override { return volume; }
  bool SetBalance(int32_t balance) override;
  int32_t GetBalance() const override { return balance; }
  int32_t Attach(Channel *channel, platform::Graph *graph, uint32_t device) override;
  int32_t CompleteGraph(platform::Graph *graph) override;
  uint32_t ReadData(void *, uint32_t) override { return 0; }

 private:
  platform::ElementRef renderer_;
};

}  // namespace zelvo
