// The plug-in exports: loading a module or an element class, describing a
// module, removing any of them. Each load call creates the registry when
// there is none yet; none of them stores an error code.
#include <glib.h>

#include <algorithm>

#include "frame/text_argument.h"
#include "platform/gst_ref.h"
#include "sources/plugin_registry.h"

using namespace zelvo;

namespace {

// Graph names of element plug-ins keep at most 259 characters.
constexpr glong kMaxElementNameChars = 259;

std::string ElementName(const void *name, uint32_t flags) {
  const std::optional<std::string> text = TextArgument(name, flags);
  if (!text) return {};
  const platform::StringRef cut = platform::StringRef::Adopt(
      g_utf8_substring(text->c_str(), 0, std::min(kMaxElementNameChars, g_utf8_strlen(text->c_str(), -1))));
  return cut.get();
}

}  // namespace

extern "C" {

uint32_t Zelvo_LoadPlugin(const void *file, uint32_t flags) {
  const std::shared_ptr<PluginRegistry> registry = PluginRegistry::Ensure();
  const std::optional<std::string> path = TextArgument(file, flags);
  return path ? registry->LoadModule(*path) : 0;
}

uint32_t Zelvo_LoadPluginDS(const void *clsid, const void *name, uint32_t flags) {
  const std::shared_ptr<PluginRegistry> registry = PluginRegistry::Ensure();
  if (!clsid) return 0;
  const std::optional<std::string> id_text = TextArgument(clsid, flags);
  return registry->AddElementClass(id_text ? platform::ParseClassId(*id_text) : std::nullopt, ElementName(name, flags));
}

uint32_t Zelvo_PluginGetInfo(uint32_t plugin, ZelvoPluginInfo *info) {
  const std::shared_ptr<PluginRegistry> registry = PluginRegistry::Current();
  if (!registry || plugin == 0 || !info) return 0;
  return registry->GetInfo(plugin, info) ? 1 : 0;
}

uint32_t Zelvo_RemovePlugin(uint32_t plugin) {
  const std::shared_ptr<PluginRegistry> registry = PluginRegistry::Current();
  if (!registry || plugin == 0) return 0;
  return registry->Remove(plugin) ? 1 : 0;
}

}  // extern "C"
