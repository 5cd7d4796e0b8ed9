// The plug-in registry through its exports: the three handle numberings,
// what a module must offer to be kept, describing and removing, the stream
// plug-in fallback of file opening and element plug-ins in new graphs.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "audio/time_machine.h"
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "platform/class_registry.h"
#include "platform/pins.h"
#include "plugins/test_plugins.h"
#include "support/library_fixture.h"
#include "support/test_env.h"
#include "video/gl_choice.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::PluginPath;

bool ModuleLoaded(const std::string &path) {
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

template <class T>
T ModuleSymbol(const std::string &path, const char *name) {
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  auto symbol = reinterpret_cast<T>(dlsym(handle, name));
  dlclose(handle);
  return symbol;
}

class Plugins : public LibraryTest {
 protected:
  // Starts every test with no registry: Zelvo_Free destroys it.
  void SetUp() override {
    Zelvo_Free();
    ASSERT_EQ(Zelvo_Init(0), 1u);
    LibraryTest::SetUp();
  }
  static uint32_t Load(const std::string &path) { return Zelvo_LoadPlugin(path.c_str(), 0); }
  static zelvo::Channel *ChannelOf(ChannelHandle h) { return zelvo::ChannelRegistry::Instance().Lookup(h); }
};

TEST_F(Plugins, EachListNumbersItsOwnHandles) {
  const std::string volume_id = zelvo::platform::FormatClassId(zelvo::platform::ClassIdOfFactory("volume"));
  EXPECT_EQ(Load(PluginPath("xor_decoder")), 343213u);
  EXPECT_EQ(Load(PluginPath("name_stream")), 193130u);
  EXPECT_EQ(Zelvo_LoadPluginDS(volume_id.c_str(), "Plug-in Volume", 0), 87322u);
  EXPECT_EQ(Load(PluginPath("xor_decoder")), 343214u);
  // Removed handles are not given out again.
  EXPECT_EQ(Zelvo_RemovePlugin(343214u), 1u);
  EXPECT_EQ(Load(PluginPath("xor_decoder")), 343215u);
}

TEST_F(Plugins, DescribesModulesButNotElementClasses) {
  const uint32_t decoder = Load(PluginPath("xor_decoder"));
  const uint32_t stream = Load(PluginPath("name_stream"));
  const uint32_t element = Zelvo_LoadPluginDS("{00000000-0000-0000-0000-000000000000}", "x", 0);
  ZelvoPluginInfo info{};
  ASSERT_EQ(Zelvo_PluginGetInfo(decoder, &info), 1u);
  EXPECT_EQ(info.tag, 0x584F52u);
  EXPECT_EQ(info.kind, ZELVO_PLUGIN_AUDIO_DECODER);
  EXPECT_STREQ(static_cast<const char *>(info.data), "xor");
  ASSERT_EQ(Zelvo_PluginGetInfo(stream, &info), 1u);
  EXPECT_EQ(info.kind, ZELVO_PLUGIN_STREAM);
  EXPECT_EQ(Zelvo_PluginGetInfo(element, &info), 0u);
  EXPECT_EQ(Zelvo_PluginGetInfo(0, &info), 0u);
  EXPECT_EQ(Zelvo_PluginGetInfo(decoder, nullptr), 0u);
  EXPECT_EQ(Zelvo_PluginGetInfo(12345u, &info), 0u);
}

TEST_F(Plugins, UnacceptableModulesAreRefusedAndUnloaded) {
  for (const char *module : {"kind3_module", "no_info_module", "stream_without_create", "no_entry_module"}) {
    const std::string path = PluginPath(module);
    EXPECT_EQ(Load(path), 0u) << module;
    EXPECT_FALSE(ModuleLoaded(path)) << module;
  }
  EXPECT_EQ(Load(PluginPath("missing")), 0u);
  EXPECT_EQ(Zelvo_LoadPlugin(nullptr, 0), 0u);
  EXPECT_EQ(Zelvo_LoadPluginDS(nullptr, "x", 0), 0u);
  // The refusals used up no handle.
  EXPECT_EQ(Load(PluginPath("xor_decoder")), 343213u);
}

TEST_F(Plugins, RemovingAndFreeingUnloadModules) {
  const std::string decoder_path = PluginPath("xor_decoder"), stream_path = PluginPath("name_stream");
  const std::u16string wide(stream_path.begin(), stream_path.end());
  const uint32_t decoder = Load(decoder_path);
  const uint32_t stream = Zelvo_LoadPlugin(wide.c_str(), ZELVO_UNICODE);
  ASSERT_NE(stream, 0u);
  const uint32_t element = Zelvo_LoadPluginDS(u"{not a class id}", u"x", ZELVO_UNICODE);
  EXPECT_NE(element, 0u);  // listed all the same, never instantiated

  EXPECT_EQ(Zelvo_RemovePlugin(decoder), 1u);
  EXPECT_FALSE(ModuleLoaded(decoder_path));
  EXPECT_EQ(Zelvo_RemovePlugin(decoder), 0u);
  EXPECT_EQ(Zelvo_RemovePlugin(element), 1u);
  EXPECT_EQ(Zelvo_RemovePlugin(0), 0u);

  ASSERT_TRUE(ModuleLoaded(stream_path));
  Zelvo_Free();
  EXPECT_FALSE(ModuleLoaded(stream_path));
  ZelvoPluginInfo info{};
  EXPECT_EQ(Zelvo_PluginGetInfo(stream, &info), 0u);
  EXPECT_EQ(Zelvo_RemovePlugin(stream), 0u);
}

TEST_F(Plugins, StreamPluginsOpenWhatTheLibraryCannot) {
  const std::string path = PluginPath("name_stream");
  const std::string ours = MediaPath("not_media.zelvostream");
  EXPECT_EQ(Zelvo_StreamCreateFile(ours.c_str(), 0, 0, 0), 0u);  // no plug-in yet
  ASSERT_NE(Load(path), 0u);
  auto calls = ModuleSymbol<uint32_t (*)()>(path, "name_stream_calls");
  auto last_window = ModuleSymbol<ZelvoWindow (*)()>(path, "name_stream_last_window");
  auto last_flags = ModuleSymbol<uint32_t (*)()>(path, "name_stream_last_flags");
  ASSERT_TRUE(calls && last_window && last_flags);

  EXPECT_EQ(Zelvo_StreamCreateFile(ours.c_str(), 0, 0x1234, ZELVO_LOOP), 0x7E57u);
  EXPECT_EQ(last_window(), ZelvoWindow(0x1234));
  EXPECT_EQ(last_flags(), ZELVO_LOOP);
  const std::u16string wide(ours.begin(), ours.end());
  EXPECT_EQ(Zelvo_StreamCreateFile(wide.c_str(), 0, 0, ZELVO_UNICODE), 0x7E57u);
  EXPECT_EQ(Zelvo_StreamCreateOwnRenderer(ours.c_str(), nullptr, 0, 0), 0x7E57u);
  EXPECT_EQ(last_flags(), ZELVO_VIDEO_PROCESSING);
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
  // The handle is the plug-in's: the library's channel functions do not
  // know it.
  EXPECT_EQ(Zelvo_StreamFree(0x7E57u), 0u);

  // A name the plug-in declines, a file the library opens itself, and the
  // other creating exports leave the plug-in out of it.
  EXPECT_EQ(Zelvo_StreamCreateFile(MediaPath("not_media.mp4").c_str(), 0, 0, 0), 0u);
  const uint32_t before = calls();
  EXPECT_NE(Open("audio.ogg"), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFilter(ours.c_str(), "{00000000-0000-0000-0000-000000000000}", 0, 0), 0u);
  EXPECT_EQ(calls(), before);
}

TEST_F(Plugins, ElementPluginsJoinEveryNewGraph) {
  // A second effects filter stands for any element that passes audio on.
  const uint32_t element = Zelvo_LoadPluginDS(zelvo::kTimeMachineClassId, "Plug-in Effects", 0);
  Zelvo_LoadPluginDS("{12345678-1234-1234-1234-123456789ABC}", "Nothing Installed", 0);
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  zelvo::platform::Graph *graph = ChannelOf(h)->graph.get();
  zelvo::platform::ElementRef plugin = graph->FindFilterByName("Plug-in Effects");
  ASSERT_TRUE(plugin);
  // Decoded audio reaches the plug-in first; the effects filter still lies
  // between it and the renderer.
  for (const char *pad_name : {"sink", "src"}) {
    GstPad *pad = gst_element_get_static_pad(plugin.get(), pad_name);
    EXPECT_TRUE(zelvo::platform::IsConnected(pad)) << pad_name;
    gst_object_unref(pad);
  }
  zelvo::platform::ElementRef effects = graph->FindFilterByName(zelvo::kAudioEffectsName);
  ASSERT_TRUE(effects);
  GstPad *effects_input = gst_element_get_static_pad(effects.get(), "sink");
  EXPECT_TRUE(zelvo::platform::IsConnected(effects_input));
  gst_object_unref(effects_input);
  EXPECT_FALSE(graph->FindFilterByName("Nothing Installed"));

  ASSERT_EQ(Zelvo_RemovePlugin(element), 1u);
  const ChannelHandle later = Open("audio.ogg");
  ASSERT_NE(later, 0u);
  EXPECT_FALSE(ChannelOf(later)->graph->FindFilterByName("Plug-in Effects"));
}

// What a class id names: the library's own renderers make their elements,
// the platform's renderers the element their kinds draw with, and the
// sources that read what the library hands them nothing, by their fixed id
// or their factory's: as element plug-ins they are left out of new graphs,
// and as a source filter they fail the build, as a renderer does.
TEST_F(Plugins, ClassIdsCreateTheirClasses) {
  using zelvo::platform::ClassIdOfFactory;
  using zelvo::platform::FormatClassId;
  const zelvo::GlDrawing gl = zelvo::ChooseGlDrawing();
  const char *gl_kinds = gl == zelvo::GlDrawing::OpenGl     ? "glimagesink"
                         : gl == zelvo::GlDrawing::Software ? "ximagesink"
                                                            : nullptr;
  const std::string memory_reader = FormatClassId(ClassIdOfFactory("zelvomemreader"));
  const std::string custom_source = FormatClassId(ClassIdOfFactory("zelvocustomsource"));
  const struct {
    const char *id;
    const char *factory;  // null: nothing is made
  } cases[] = {
      {"{64A45125-7343-4772-9DA4-179FAC9D462C}", "zelvonullvideorenderer"},
      {"{64b45125-7343-4771-9dc4-179fac9d462c}", "zelvoownvideorenderer"},
      {"{B87BEB7B-8D29-423F-AE4D-6582C10175AC}", "ximagesink"},
      {"{51B4ABF3-748F-4E3B-A276-C828330E926A}", gl_kinds},
      {"{FA10746C-9B63-4B6C-BC49-FC300EA5F256}", gl_kinds},
      {"{C553F2C0-1529-11D0-B4D1-00805F6CBBEA}", nullptr},
      {"{17DB5CF6-39BB-4D5B-B0AA-BEBA44673AD4}", nullptr},
      {memory_reader.c_str(), nullptr},
      {custom_source.c_str(), nullptr},
      {"{F8388A40-D5BB-11D0-BE5A-0080C706568E}", "tee"},
      {"{9B8C4620-2C1A-11D0-8493-00A02438AD48}", nullptr},
  };
  for (const auto &c : cases) {
    const auto id = zelvo::platform::ParseClassId(c.id);
    ASSERT_TRUE(id) << c.id;
    const auto made = zelvo::platform::ElementRef::Sink(zelvo::platform::CreateInstance(*id));
    const char *factory = made ? GST_OBJECT_NAME(gst_element_get_factory(made.get())) : nullptr;
    EXPECT_STREQ(factory, c.factory) << c.id;
  }

  for (const std::string &source : {memory_reader, custom_source})
    Zelvo_LoadPluginDS(source.c_str(), "Unfed Source", 0);
  const ChannelHandle h = Open("audio.ogg");
  ASSERT_NE(h, 0u);
  EXPECT_FALSE(ChannelOf(h)->graph->FindFilterByName("Unfed Source"));
  const std::string file = MediaPath("clip.mp4");
  for (const char *id : {"{C553F2C0-1529-11D0-B4D1-00805F6CBBEA}", "{B87BEB7B-8D29-423F-AE4D-6582C10175AC}"})
    EXPECT_EQ(Zelvo_StreamCreateFilter(file.c_str(), id, 0, 0), 0u) << id;
}

}  // namespace
