#include "sources/plugin_registry.h"

#include <algorithm>

namespace zelvo {

namespace {

// Guards `current`, the registry of the process.
std::mutex current_lock;
std::shared_ptr<PluginRegistry> current;

// Takes the entry with `handle` out of `list` under `lock`; false when
// there is none. The entry is destroyed (its module released) after the
// lock is given back.
template <class List>
bool RemoveFrom(List &list, std::mutex &lock, uint32_t handle) {
  typename List::value_type removed;
  {
    std::lock_guard guard(lock);
    auto it = std::find_if(list.begin(), list.end(), [handle](const auto &e) { return e.handle == handle; });
    if (it == list.end()) return false;
    removed = std::move(*it);
    list.erase(it);
  }
  return true;
}

}  // namespace

std::shared_ptr<PluginRegistry> PluginRegistry::Current() {
  std::lock_guard lock(current_lock);
  return current;
}

std::shared_ptr<PluginRegistry> PluginRegistry::Ensure() {
  std::lock_guard lock(current_lock);
  if (!current) current = std::make_shared<PluginRegistry>();
  return current;
}

void PluginRegistry::Destroy() {
  std::shared_ptr<PluginRegistry> gone;
  std::lock_guard lock(current_lock);
  gone = std::move(current);
}

uint32_t PluginRegistry::LoadModule(const std::string &path) {
  std::shared_ptr<PluginModule> module = PluginModule::Load(path);
  if (!module) return 0;
  const auto *info = static_cast<const ZelvoPluginInfo *>(module->Ask(ZELVO_PLUGIN_GET_INFO));
  if (!info) return 0;
  if (info->kind == ZELVO_PLUGIN_STREAM) {
    auto create = reinterpret_cast<ZelvoStreamCreateProc>(module->Ask(ZELVO_PLUGIN_GET_STREAM));
    if (!create) return 0;
    std::lock_guard lock(streams_lock_);
    streams_.push_front({std::move(module), ++stream_counter_, create});
    return stream_counter_;
  }
  if (info->kind == ZELVO_PLUGIN_AUDIO_DECODER) {
    std::lock_guard lock(decoders_lock_);
    decoders_.push_front({std::move(module), ++decoder_counter_});
    return decoder_counter_;
  }
  return 0;
}

uint32_t PluginRegistry::AddElementClass(std::optional<platform::ClassId> class_id, std::string name) {
  std::lock_guard lock(elements_lock_);
  elements_.push_front({++element_counter_, std::move(name), class_id});
  return element_counter_;
}

std::shared_ptr<PluginModule> PluginRegistry::FindModule(uint32_t handle) const {
  {
    std::lock_guard lock(decoders_lock_);
    for (const DecoderEntry &e : decoders_)
      if (e.handle == handle) return e.module;
  }
  std::lock_guard lock(streams_lock_);
  for (const StreamEntry &e : streams_)
    if (e.handle == handle) return e.module;
  return nullptr;
}

bool PluginRegistry::GetInfo(uint32_t handle, ZelvoPluginInfo *info) const {
  std::shared_ptr<PluginModule> module = FindModule(handle);
  const auto *found = module ? static_cast<const ZelvoPluginInfo *>(module->Ask(ZELVO_PLUGIN_GET_INFO)) : nullptr;
  if (!found) return false;
  *info = *found;
  return true;
}

bool PluginRegistry::Remove(uint32_t handle) {
  return RemoveFrom(decoders_, decoders_lock_, handle) || RemoveFrom(streams_, streams_lock_, handle) ||
         RemoveFrom(elements_, elements_lock_, handle);
}

bool PluginRegistry::DecodersEverLoaded() const {
  std::lock_guard lock(decoders_lock_);
  return decoder_counter_ != kDecoderCounterStart;
}

bool PluginRegistry::OpenDecoder(const ZelvoDecodeInput &input, ZelvoDecodeContext *context,
                                 std::vector<std::shared_ptr<PluginModule>> *asked) const {
  std::lock_guard lock(decoders_lock_);
  int32_t result = 0;
  for (const DecoderEntry &e : decoders_) {
    auto open = reinterpret_cast<ZelvoDecoderOpenProc>(e.module->Ask(ZELVO_PLUGIN_GET_DECODER));
    if (!open) continue;
    asked->push_back(e.module);
    result = open(&input, context);
    if (result == 1) break;
  }
  return result != 0;
}

void PluginRegistry::AddElementsTo(platform::Graph *graph) const {
  std::lock_guard lock(elements_lock_);
  for (const ElementEntry &e : elements_) {
    GstElement *element = e.class_id ? platform::CreateInstance(*e.class_id) : nullptr;
    if (!element) continue;
    const std::string name = e.name.empty() ? GST_OBJECT_NAME(element) : e.name;
    graph->AddFilter(element, name);
  }
}

uint32_t PluginRegistry::CreateStream(const void *name, ZelvoWindow window, uint32_t flags) const {
  std::lock_guard lock(streams_lock_);
  if (!name || stream_counter_ == kStreamCounterStart) return 0;
  for (const StreamEntry &e : streams_)
    if (const uint32_t handle = e.create(name, window, flags)) return handle;
  return 0;
}

}  // namespace zelvo
