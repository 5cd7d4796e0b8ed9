// CDecodeRenderer: the audio output of decode channels (ZELVO_DECODE). The
// decoded audio ends in the library's decode renderer element, from which
// the caller pulls it; that element has no volume control, so volume and
// balance always report ZELVO_ERROR_NOAUDIO.
//
// The element (decode_sink.h) offers the pipeline a clock that follows the
// caller's pulls; once the audio is connected to it, the pipeline runs on
// that clock.
#pragma once

#include "audio/audio_renderer.h"

namespace zelvo {

inline constexpr char kDecodeRendererName[] = "Zelvo Audio Renderer";

class CDecodeRenderer : public CAudioRenderer {
 public:
  bool IsReady() const override { return false; }
  Result SetVolume(int32_t volume) override;
  Result SetBalance(int32_t balance) override;
  // Adds the decode renderer to the graph; false when it cannot be made or
  // added (a decode channel cannot work without it).
  bool Attach(platform::Graph *graph, uint32_t device) override;
  // Reads the renderer's connected format and puts the pipeline on the
  // renderer's clock; a renderer whose input stayed unconnected is let go
  // (the pipeline keeps the system clock) and the result is false.
  bool CompleteGraph(platform::Graph *graph) override;
  // Pulls decoded audio (DecodeSinkPull); 0 without a renderer.
  uint32_t ReadData(void *buffer, uint32_t length) override;

 private:
  platform::ElementRef renderer_;
};

}  // namespace zelvo
