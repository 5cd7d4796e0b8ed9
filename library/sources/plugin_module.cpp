#include "sources/plugin_module.h"

#include <dlfcn.h>

namespace zelvo {

std::shared_ptr<PluginModule> PluginModule::Load(const std::string &path) {
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto entry = reinterpret_cast<ZelvoPluginEntry>(dlsym(handle, ZELVO_PLUGIN_ENTRY_NAME));
  if (!entry) {
    dlclose(handle);
    return nullptr;
  }
  return std::shared_ptr<PluginModule>(new PluginModule(handle, entry));
}

PluginModule::~PluginModule() { dlclose(handle_); }

}  // namespace zelvo
