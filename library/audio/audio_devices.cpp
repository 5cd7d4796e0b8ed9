#include "audio/audio_devices.h"

#include <algorithm>
#include <string>

namespace zelvo {

namespace {

std::string DisplayName(GstDevice *device) {
  gchar *name = gst_device_get_display_name(device);
  std::string text = name ? name : "";
  g_free(name);
  return text;
}

}  // namespace

std::vector<DeviceRef> ListAudioRenderers() {
  std::vector<DeviceRef> devices;
  GstDeviceMonitor *monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Audio/Sink", nullptr);
  // Not started: each provider probes its devices once for this call.
  GList *found = gst_device_monitor_get_devices(monitor);
  for (GList *l = found; l; l = l->next) devices.push_back(DeviceRef::Adopt(GST_DEVICE(l->data)));
  g_list_free(found);
  gst_object_unref(monitor);
  std::stable_sort(devices.begin(), devices.end(), [](const DeviceRef &a, const DeviceRef &b) {
    return DisplayName(a.get()) < DisplayName(b.get());
  });
  return devices;
}

}  // namespace zelvo
