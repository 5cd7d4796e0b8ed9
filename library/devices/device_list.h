// The machine's devices of one category, as the platform's device monitor
// reports them, in one stable order: by display name, ties in the monitor's
// order. Positions in these lists, counted from 1, are the device numbers
// callers use everywhere: ZELVO_CONFIG_AUDIO_DEVICE, the listing exports
// and the capture channel.
//
// Every call probes the devices anew (the monitor is not started), so a
// device that was unplugged since the last listing is simply absent.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gst_ref.h"
#include "zelvo.h"

namespace zelvo {

using DeviceRef = platform::GstRef<GstDevice>;

enum class DeviceCategory { AudioCapture, VideoCapture, AudioRenderer };

// The device classes the monitor is asked for: "Audio/Source",
// "Video/Source", "Audio/Sink".
const char *DeviceClasses(DeviceCategory category);

// Probes the devices now; nullopt when the device monitor cannot be made.
std::optional<std::vector<DeviceRef>> ListDevices(DeviceCategory category);

// Device `number` (1-based) of the category; empty for 0, a number beyond
// the list, or a monitor that cannot be made.
DeviceRef FindDevice(DeviceCategory category, uint32_t number);

// The element the platform makes for the device; empty when it cannot.
platform::ElementRef MakeDeviceElement(GstDevice *device);

// The element of capture device `number` of the category, opened once to
// tell that the device is still there (it may have gone since it was
// listed) and closed again; empty when there is no such device or it
// cannot be opened.
platform::ElementRef OpenCaptureDevice(DeviceCategory category, uint32_t number);

// The display name; empty when the device has none.
std::string DeviceName(GstDevice *device);

// The class id of the element factory behind the device (the id the class
// registry knows it by); all zero when no element can be made for it.
ZelvoGuid DeviceClassId(GstDevice *device);

}  // namespace zelvo
