// TimeMachine: the "Zelvo Audio Effects" filter every channel's audio passes
// through on its way to the output, where effects and sample callbacks run.
#pragma once

#include <gst/gst.h>

namespace zelvo {

inline constexpr char kTimeMachineFactory[] = "zelvoaudioeffects";
// Class id {50063380-2B2F-4855-9A1E-40FCA344C7AC}.
inline constexpr char kTimeMachineClassId[] = "{50063380-2B2F-4855-9A1E-40FCA344C7AC}";

// Registers the element type with GStreamer; idempotent.
void RegisterTimeMachine();

}  // namespace zelvo
