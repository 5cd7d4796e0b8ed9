// A loaded plug-in module: a shared object exporting the entry point
// "ZelvoPlugin". Shared ownership: the registry holds it while it is
// listed, and a decoder element that opened a stream with it holds it as
// long as the stream's functions may be called, so removing a plug-in
// never unloads code that is still in use.
#pragma once

#include <memory>
#include <string>

#include "zelvo.h"

namespace zelvo {

class PluginModule {
 public:
  // Loads `path` (dlopen with RTLD_NOW | RTLD_LOCAL) and finds its entry
  // point; null when either fails (the module is unloaded again).
  static std::shared_ptr<PluginModule> Load(const std::string &path);
  ~PluginModule();
  PluginModule(const PluginModule &) = delete;
  PluginModule &operator=(const PluginModule &) = delete;

  // Calls the entry point with `selector`.
  void *Ask(uint32_t selector) const { return entry_(selector); }

 private:
  PluginModule(void *handle, ZelvoPluginEntry entry) : handle_(handle), entry_(entry) {}
  void *handle_;
  ZelvoPluginEntry entry_;
};

}  // namespace zelvo
