// The system's audio renderers: the Audio/Sink devices the platform's
// device monitor reports, in a stable order (by display name, ties in the
// monitor's order). Positions in this list, counted from 1, are the device
// numbers of ZELVO_CONFIG_AUDIO_DEVICE and of the device listing exports.
#pragma once

#include <gst/gst.h>

#include <vector>

#include "platform/gst_ref.h"

namespace zelvo {

using DeviceRef = platform::GstRef<GstDevice>;

// Probes the devices now; an empty list when the monitor cannot start.
std::vector<DeviceRef> ListAudioRenderers();

}  // namespace zelvo
