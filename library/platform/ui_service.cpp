#include "platform/ui_service.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/qt/ui_module.h"
#include "platform/x11.h"

namespace zelvo::platform {

namespace {

struct QtModule {
  decltype(&zelvo_ui_has_application) has_application = nullptr;
  decltype(&zelvo_ui_message_box) message_box = nullptr;
  decltype(&zelvo_ui_show_property_frame) show_property_frame = nullptr;
};

// The directory this code was loaded from: libzelvo.so's, or the program's
// when the library is linked in statically.
std::string LibraryDirectory() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void *>(&LibraryDirectory), &info) || !info.dli_fname) return {};
  const std::string file = info.dli_fname;
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

template <class F>
bool Resolve(void *module, const char *name, F *function) {
  *function = reinterpret_cast<F>(dlsym(module, name));
  return *function != nullptr;
}

// Loads the Qt module once Qt Widgets is in the process; a host without Qt
// never pulls it in. The module stays loaded: Qt code must not be unloaded
// while the application runs.
const QtModule *LoadQtModule() {
  static std::mutex lock;  // guards the two values below
  static QtModule module;
  static bool reported = false;
  std::lock_guard guard(lock);
  if (module.has_application) return &module;

  void *widgets = dlopen("libQt6Widgets.so.6", RTLD_NOLOAD | RTLD_NOW);
  if (!widgets) return nullptr;
  dlclose(widgets);  // drops the reference RTLD_NOLOAD took; the host keeps its own

  const std::string path = LibraryDirectory() + "/" ZELVO_UI_MODULE_FILE;
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  QtModule found;
  if (handle && Resolve(handle, "zelvo_ui_has_application", &found.has_application) &&
      Resolve(handle, "zelvo_ui_message_box", &found.message_box) &&
      Resolve(handle, "zelvo_ui_show_property_frame", &found.show_property_frame)) {
    module = found;
    return &module;
  }
  if (!reported) {
    std::fprintf(stderr, "zelvo: the Qt UI module cannot be used (%s)\n", handle ? "entry points missing" : dlerror());
    reported = true;
  }
  if (handle) dlclose(handle);
  return nullptr;
}

// The Qt module when a QApplication runs on the calling thread.
const QtModule *QtUi() {
  const QtModule *module = LoadQtModule();
  return module && module->has_application() ? module : nullptr;
}

}  // namespace

void MessageBox(const char *text, const char *caption) {
  text = text ? text : "";
  caption = caption ? caption : "";
  if (const QtModule *ui = QtUi(); ui && ui->message_box(text, caption)) return;
  std::fprintf(stderr, "%s: %s\n", caption, text);
}

bool ShowPropertyFrame(uintptr_t owner, const char *caption, GObject *object) {
  if (!object) return false;
  const QtModule *ui = QtUi();
  if (!ui) return false;
  // A window id that names no window is treated as no owner, so a bogus
  // value never reaches the toolkit.
  Rect client;
  if (owner && !GetClientRect(owner, &client)) owner = 0;
  return ui->show_property_frame(owner, caption ? caption : "", object) != 0;
}

}  // namespace zelvo::platform
