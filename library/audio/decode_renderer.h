// CDecodeRenderer: the audio output of decode channels (ZELVO_DECODE). The
// decoded audio ends in the library's decode renderer element, from which
// the caller pulls it; that element has no volume control, so volume and
// balance always report ZELVO_ERROR_NOAUDIO.
//
// The element is found by its factory name. Its contract with this
// controller: an input pad "sink" and the action signal "pull"
// (gpointer buffer, guint length) returning the bytes copied (guint).
#pragma once

#include "audio/audio_renderer.h"

namespace zelvo {

inline constexpr char kDecodeRendererFactory[] = "zelvoaudiorenderer";
inline constexpr char kDecodeRendererName[] = "Zelvo Audio Renderer";

class CDecodeRenderer : public CAudioRenderer {
 public:
  bool IsReady() const override { return false; }
  bool SetVolume(int32_t volume) override;
  bool SetBalance(int32_t balance) override;
  // Adds the decode renderer to the graph; 1 when it cannot be created or
  // added (a decode channel cannot work without it).
  int32_t Attach(Channel *channel, platform::Graph *graph, uint32_t device) override;
  // Reads the renderer's connected format; a renderer whose input stayed
  // unconnected is let go and the result is 1.
  int32_t CompleteGraph(platform::Graph *graph) override;
  uint32_t ReadData(void *buffer, uint32_t length) override;

 private:
  platform::ElementRef renderer_;
};

}  // namespace zelvo
