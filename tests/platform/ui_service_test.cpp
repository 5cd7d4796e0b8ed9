// The UI service in a host without Qt: messages go to standard error and no
// property frame opens, without the Qt module ever being loaded.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "platform/ui_service.h"

namespace {

// Whether the module beside this program (where the UI service looks) is in
// the process.
bool QtModuleLoaded() {
  const std::filesystem::path path =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libzelvo_ui_qt.so";
  void *module = dlopen(path.c_str(), RTLD_NOLOAD | RTLD_NOW);
  if (module) dlclose(module);
  return module != nullptr;
}

TEST(UiServiceWithoutQt, MessageGoesToStandardError) {
  testing::internal::CaptureStderr();
  zelvo::platform::MessageBox("Can't register class", "Error");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Can't register class\n");
  EXPECT_FALSE(QtModuleLoaded());
}

TEST(UiServiceWithoutQt, NoPropertyFrameOpens) {
  gst_init(nullptr, nullptr);
  GstElement *element = gst_element_factory_make("volume", nullptr);
  ASSERT_NE(element, nullptr);
  gst_object_ref_sink(element);
  EXPECT_FALSE(zelvo::platform::ShowPropertyFrame(0, "volume", G_OBJECT(element)));
  EXPECT_FALSE(zelvo::platform::ShowPropertyFrame(0, "volume", nullptr));
  EXPECT_FALSE(QtModuleLoaded());
  gst_object_unref(element);
}

}  // namespace
