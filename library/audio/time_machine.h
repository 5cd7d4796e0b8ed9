// TimeMachine: the "Zelvo Audio Effects" filter every channel's audio passes
// through on its way to the output. It runs the channel's EffectChain over
// each buffer in place and then shows the processed samples to a sample
// observer (the recent-sample history hooks in there).
#pragma once

#include <gst/gst.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/effects/base_fx.h"

namespace zelvo {

class EffectChain;

inline constexpr char kTimeMachineFactory[] = "zelvoaudioeffects";
// Class id {50063380-2B2F-4855-9A1E-40FCA344C7AC}.
inline constexpr char kTimeMachineClassId[] = "{50063380-2B2F-4855-9A1E-40FCA344C7AC}";

// Registers the element type with GStreamer; idempotent.
void RegisterTimeMachine();

// The effect chain of effects element `effects`, created on the first call
// from the element's current format with `float_callbacks` (later calls
// keep the first choice). Null when `effects` is not an effects element or
// its format is not known yet. The chain lives as long as the element.
EffectChain *TimeMachineChain(GstElement *effects, bool float_callbacks);
// The chain when it exists already, else null.
EffectChain *TimeMachineExistingChain(GstElement *effects);

// Sees every processed buffer: its samples in the element's current format
// `format` and the stream time (position in the medium) of its first
// sample (GST_CLOCK_TIME_NONE when the buffer has no time stamp). Called on
// the streaming thread.
class SampleObserver {
 public:
  virtual ~SampleObserver() = default;
  virtual void OnSamples(const AudioFormat &format, const uint8_t *data, size_t length, GstClockTime stream_time) = 0;
};

// Puts `observer` in place of the element's current one (null removes it).
// Once it returns the previous observer is not running and is not called
// again.
void TimeMachineSetObserver(GstElement *effects, std::shared_ptr<SampleObserver> observer);

}  // namespace zelvo
