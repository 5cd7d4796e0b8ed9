// Exports that list the audio outputs and capture devices, describe the
// formats a capture device offers, name devices and channel elements by
// position, and open capture channels.
#include <string>
#include <vector>

#include "devices/device_list.h"
#include "devices/device_profiles.h"
#include "frame/create_channel.h"

using namespace zelvo;

namespace {

// Device names handed out are cut to this many bytes, at a character
// boundary.
constexpr size_t kMaxNameBytes = 259;

std::string ShortName(const std::string &name) {
  if (name.size() <= kMaxNameBytes) return name;
  size_t end = kMaxNameBytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

std::optional<DeviceCategory> CategoryOfKind(int32_t kind) {
  if (kind == ZELVO_DEVICE_AUDIO_CAPTURE) return DeviceCategory::AudioCapture;
  if (kind == ZELVO_DEVICE_VIDEO_CAPTURE) return DeviceCategory::VideoCapture;
  return std::nullopt;
}

// Lists a category for the listing exports: the count, `proc` called for
// each device; ZELVO_OK stored, or ZELVO_ERROR_DIRECTSHOW and 0 when the
// device monitor cannot be made.
uint32_t Enumerate(DeviceCategory category, DeviceCallback proc, uintptr_t user) {
  const std::optional<std::vector<DeviceRef>> devices = ListDevices(category);
  if (!devices) {
    StoreError(ZELVO_ERROR_DIRECTSHOW);
    return 0;
  }
  for (const DeviceRef &device : *devices) {
    if (!proc) break;
    const std::string name = ShortName(DeviceName(device.get()));
    if (name.empty()) continue;  // counted, not reported
    const ZelvoGuid clsid = DeviceClassId(device.get());
    proc(name.c_str(), &clsid, user);
  }
  StoreError(ZELVO_OK);
  return uint32_t(devices->size());
}

bool Initialised() {
  if (IsInitialised()) return true;
  StoreError(ZELVO_ERROR_INIT);
  return false;
}

// The text Zelvo_CallbackItemByIndex hands out, kept until its next call.
std::string &ItemName() {
  static std::string name;
  return name;
}

const char *HandOut(std::string name) {
  ItemName() = std::move(name);
  return ItemName().c_str();
}

const char *ChannelElementName(ChannelHandle handle, int32_t index) {
  auto channel = FindChannel(handle);
  if (!channel) return nullptr;
  StoreError(ZELVO_OK);
  if (!channel->graph) {
    StoreError(ZELVO_ERROR_DIRECTSHOW);
    return nullptr;
  }
  const std::vector<platform::ElementRef> filters = channel->graph->EnumFilters();
  if (index < 1 || size_t(index) > filters.size()) return nullptr;
  const platform::StringRef name =
      platform::StringRef::Adopt(gst_object_get_name(GST_OBJECT(filters[size_t(index) - 1].get())));
  if (!name) {
    StoreError(ZELVO_ERROR_DIRECTSHOW);
    return nullptr;
  }
  return HandOut(name.get());
}

}  // namespace

extern "C" {

uint32_t Zelvo_GetAudioRenderers(DeviceCallback proc, uintptr_t user) {
  if (!Initialised()) return 0;
  return Enumerate(DeviceCategory::AudioRenderer, proc, user);
}

uint32_t Zelvo_CaptureGetDevices(int32_t kind, DeviceCallback proc, uintptr_t user) {
  if (!Initialised()) return 0;
  const std::optional<DeviceCategory> category = CategoryOfKind(kind);
  if (!category) {
    StoreError(ZELVO_ERROR_PARAM);
    return 0;
  }
  return Enumerate(*category, proc, user);
}

uint32_t Zelvo_CaptureDeviceProfiles(int32_t device, int32_t kind, ProfileCallback proc, uintptr_t user) {
  if (!Initialised()) return 0;
  const std::optional<DeviceCategory> category = CategoryOfKind(kind);
  if (!category || device < 1) return 0;
  const std::optional<std::vector<DeviceRef>> devices = ListDevices(*category);
  if (!devices) {
    StoreError(ZELVO_ERROR_DIRECTSHOW);
    return 0;
  }
  if (size_t(device) > devices->size()) return 0;
  const platform::CapsRef caps = platform::CapsRef::Adopt(gst_device_get_caps((*devices)[size_t(device) - 1].get()));
  const std::vector<std::string> texts = ProfileTexts(caps.get());
  if (proc)
    for (const std::string &text : texts) proc(text.c_str(), user);
  StoreError(ZELVO_OK);
  return uint32_t(texts.size());
}

const char *Zelvo_CallbackItemByIndex(uint32_t type, int32_t index) {
  if (type > ZELVO_ITEM_AUDIO_RENDERER) return ChannelElementName(type, index);
  if (!Initialised() || type == 0) return nullptr;
  const DeviceCategory category = type == ZELVO_ITEM_AUDIO_CAPTURE   ? DeviceCategory::AudioCapture
                                  : type == ZELVO_ITEM_VIDEO_CAPTURE ? DeviceCategory::VideoCapture
                                                                     : DeviceCategory::AudioRenderer;
  const std::optional<std::vector<DeviceRef>> devices = ListDevices(category);
  if (!devices) {
    StoreError(ZELVO_ERROR_DIRECTSHOW);
    return nullptr;
  }
  if (index < 1 || size_t(index) > devices->size()) return nullptr;
  std::string name = ShortName(DeviceName((*devices)[size_t(index) - 1].get()));
  return name.empty() ? nullptr : HandOut(std::move(name));
}

ChannelHandle Zelvo_CaptureCreate(uint32_t audio_device, uint32_t video_device, int32_t, int32_t, uint32_t flags) {
  if (!Initialised()) return 0;
  if (audio_device == 0 && video_device == 0) return 0;
  return CreateChannel(0, flags, [&](Channel &c) { return c.BuildCapture(audio_device, video_device); });
}

}  // extern "C"
