#include "devices/device_list.h"

#include <algorithm>

#include "platform/class_registry.h"

namespace zelvo {

const char *DeviceClasses(DeviceCategory category) {
  switch (category) {
    case DeviceCategory::AudioCapture:
      return "Audio/Source";
    case DeviceCategory::VideoCapture:
      return "Video/Source";
    case DeviceCategory::AudioRenderer:
      break;
  }
  return "Audio/Sink";
}

std::string DeviceName(GstDevice *device) {
  const platform::StringRef name = platform::StringRef::Adopt(gst_device_get_display_name(device));
  return name ? name.get() : "";
}

std::optional<std::vector<DeviceRef>> ListDevices(DeviceCategory category) {
  const auto monitor = platform::GstRef<GstDeviceMonitor>::Sink(gst_device_monitor_new());
  if (!monitor) return std::nullopt;
  gst_device_monitor_add_filter(monitor.get(), DeviceClasses(category), nullptr);
  // Not started: each provider probes its devices once for this call.
  GList *found = gst_device_monitor_get_devices(monitor.get());
  std::vector<DeviceRef> devices;
  for (GList *l = found; l; l = l->next) devices.push_back(DeviceRef::Adopt(GST_DEVICE(l->data)));
  g_list_free(found);
  // The names are read once, not once per comparison.
  std::vector<std::pair<std::string, DeviceRef>> named;
  for (DeviceRef &device : devices) named.emplace_back(DeviceName(device.get()), std::move(device));
  std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  devices.clear();
  for (auto &[name, device] : named) devices.push_back(std::move(device));
  return devices;
}

DeviceRef FindDevice(DeviceCategory category, uint32_t number) {
  std::optional<std::vector<DeviceRef>> devices = ListDevices(category);
  if (!devices || number == 0 || number > devices->size()) return {};
  return (*devices)[number - 1];
}

platform::ElementRef MakeDeviceElement(GstDevice *device) {
  return platform::ElementRef::Sink(device ? gst_device_create_element(device, nullptr) : nullptr);
}

platform::ElementRef OpenCaptureDevice(DeviceCategory category, uint32_t number) {
  const DeviceRef device = FindDevice(category, number);
  platform::ElementRef source = MakeDeviceElement(device.get());
  if (!source) return {};
  // It stays closed until the graph starts it.
  const bool opened = gst_element_set_state(source.get(), GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
  gst_element_set_state(source.get(), GST_STATE_NULL);
  return opened ? source : platform::ElementRef();
}

ZelvoGuid DeviceClassId(GstDevice *device) {
  ZelvoGuid id{};
  const platform::ElementRef element = MakeDeviceElement(device);
  if (!element) return id;
  if (GstElementFactory *factory = gst_element_get_factory(element.get()))
    id = platform::GuidOfClassId(platform::ClassIdOfFactory(GST_OBJECT_NAME(factory)));
  return id;
}

}  // namespace zelvo
