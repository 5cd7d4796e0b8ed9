// The display names the sound server gives the test null sink "zelvo_null"
// and its monitor: a private server names them after the sink's
// description, a desktop's server in its own words, so the tests look the
// devices up by their server-side names.
#pragma once

#include <gst/gst.h>

#include <string>

#include "devices/device_list.h"

namespace zelvo::test {

// Empty when the device is not there.
inline std::string PulseDeviceName(DeviceCategory category, const char *internal_name) {
  const auto devices = ListDevices(category);
  if (!devices) return {};
  for (const DeviceRef &device : *devices) {
    GObject *object = G_OBJECT(device.get());
    if (!g_object_class_find_property(G_OBJECT_GET_CLASS(object), "internal-name")) continue;
    gchar *name = nullptr;
    g_object_get(object, "internal-name", &name, nullptr);
    const bool found = g_strcmp0(name, internal_name) == 0;
    g_free(name);
    if (found) return DeviceName(device.get());
  }
  return {};
}

inline std::string NullSinkName() { return PulseDeviceName(DeviceCategory::AudioRenderer, "zelvo_null"); }
inline std::string NullSinkMonitorName() { return PulseDeviceName(DeviceCategory::AudioCapture, "zelvo_null.monitor"); }

}  // namespace zelvo::test
