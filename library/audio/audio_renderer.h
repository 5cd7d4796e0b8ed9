// CAudioRenderer: a channel's audio output controller. It owns the relation
// to the renderer that finally plays (or collects) the samples, applies
// volume and balance there, and records the format the audio arrived in.
#pragma once

#include <cstdint>

#include "platform/graph.h"
#include "platform/library_state.h"

namespace zelvo {

class CAudioRenderer {
 public:
  virtual ~CAudioRenderer() = default;
  // True when the controller can set volume and balance on its renderer.
  virtual bool IsReady() const = 0;
  // 0 or less mutes (and stores 1); otherwise 1..100. Fails with
  // ZELVO_ERROR_NOAUDIO without a volume control.
  virtual Result SetVolume(int32_t volume) = 0;
  virtual int32_t GetVolume() const { return volume; }
  // -10000 (left) .. 10000 (right); ZELVO_ERROR_NOAUDIO without control.
  virtual Result SetBalance(int32_t balance) = 0;
  virtual int32_t GetBalance() const { return balance; }
  // Called once while the graph is set up, before rendering, with the
  // configured device number; false when the output cannot be attached.
  virtual bool Attach(platform::Graph *graph, uint32_t device) = 0;
  // Called after rendering; false when the graph has no audio output.
  virtual bool CompleteGraph(platform::Graph *graph) = 0;
  // Decoded bytes for decode channels; 0 for the others.
  virtual uint32_t ReadData(void *buffer, uint32_t length) = 0;

  int32_t volume = 100;
  int32_t balance = 0;
  // The connected format, 0 until known.
  int32_t channels = 0;
  int32_t sample_rate = 0;
  int32_t bits_per_sample = 0;
  uint8_t extensible = 0;

 protected:
  // Fills the connected format from the caps negotiated on the renderer's
  // input pad "sink"; leaves it as it is while nothing was negotiated.
  void RecordConnectedFormat(GstElement *renderer);
};

}  // namespace zelvo
