// CAudioRenderer: a channel's audio output controller — the renderer its
// audio ends at, with volume and balance.
#pragma once

#include <cstdint>

#include "platform/graph.h"

namespace zelvo {

class Channel;

class CAudioRenderer {
 public:
  virtual ~CAudioRenderer() = default;
  // Called before the medium is rendered, with the configured device choice.
  virtual Status Attach(Channel *channel, platform::Graph *graph, uint32_t device) = 0;
  // Called once the graph is built: finds the renderer the audio reached.
  virtual Status CompleteGraph(platform::Graph *graph) = 0;

  float volume = 100.0f;
};

// The output through the platform's sound device: the graph's default audio
// renderer ("Default Audio Device").
class CDirectShowRenderer : public CAudioRenderer {
 public:
  Status Attach(Channel *channel, platform::Graph *graph, uint32_t device) override;
  Status CompleteGraph(platform::Graph *graph) override;

  platform::ElementRef renderer() const { return renderer_; }

 private:
  platform::ElementRef renderer_;
};

}  // namespace zelvo
