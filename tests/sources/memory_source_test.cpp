// Channels over a medium in the caller's memory and over the caller's
// stream callbacks: they open, play, report their length and seek as the
// same file does, through a reader working in pull mode; close runs once;
// bad arguments, empty streams, non-media bytes, short and failing reads
// and freeing during a slow callback all end cleanly.
#include <dlfcn.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "plugins/test_plugins.h"
#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::RunMainContextFor;

std::vector<uint8_t> ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller side of ZelvoFileProcs over a byte vector, with counters the
// tests read and knobs that make reads short, failing or slow.
struct UserStream {
  std::vector<uint8_t> bytes;
  uint64_t reported_length = 0;
  uint64_t position = 0;
  uint32_t max_read = UINT32_MAX;    // a read returns at most this many bytes
  uint64_t fail_after = UINT64_MAX;  // reads from this offset on return 0
  std::atomic<int> slow_ms{0};       // each read sleeps this long
  std::atomic<int> closes{0};
  std::atomic<int> reads{0};
  std::atomic<bool> in_read{false};
  std::atomic<bool> read_after_close{false};
  std::atomic<bool> read_on_caller_thread{false};
  std::thread::id caller = std::this_thread::get_id();

  explicit UserStream(std::vector<uint8_t> data) : bytes(std::move(data)), reported_length(bytes.size()) {}

  static UserStream &Of(uintptr_t user) { return *reinterpret_cast<UserStream *>(user); }
  static void Close(uintptr_t user) { ++Of(user).closes; }
  static uint64_t Length(uintptr_t user) { return Of(user).reported_length; }
  static uint32_t Read(void *buffer, uint32_t length, uintptr_t user) {
    UserStream &s = Of(user);
    s.in_read = true;
    if (s.closes) s.read_after_close = true;
    if (std::this_thread::get_id() == s.caller) s.read_on_caller_thread = true;
    ++s.reads;
    if (const int ms = s.slow_ms) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    uint64_t n =
        std::min<uint64_t>({length, s.max_read, s.bytes.size() - std::min<uint64_t>(s.position, s.bytes.size())});
    if (s.position >= s.fail_after) n = 0;
    std::memcpy(buffer, s.bytes.data() + s.position, n);
    s.position += n;
    s.in_read = false;
    return uint32_t(n);
  }
  static int32_t Seek(uint64_t offset, uintptr_t user) {
    UserStream &s = Of(user);
    if (offset > s.bytes.size()) return 0;
    s.position = offset;
    return 1;
  }
  static constexpr ZelvoFileProcs kProcs = {Close, Length, Read, Seek};
  uintptr_t user() { return reinterpret_cast<uintptr_t>(this); }
};

std::vector<std::string> g_names;
void CollectName(uintptr_t, const char *name, uint32_t, uintptr_t) { g_names.push_back(name); }

class MemorySource : public LibraryTest {
 protected:
  void TearDown() override {
    for (ChannelHandle h : mine_) Zelvo_StreamFree(h);
    LibraryTest::TearDown();
  }
  // Blocks and streams must outlive their channels: the fixture keeps them
  // until after TearDown has freed the channels.
  const std::vector<uint8_t> &Hold(std::vector<uint8_t> bytes) {
    return *blocks_.emplace_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
  }
  UserStream &Stream(const std::string &media) {
    return *streams_.emplace_back(std::make_unique<UserStream>(ReadFile(MediaPath(media))));
  }
  ChannelHandle Keep(ChannelHandle h) {
    if (h) mine_.push_back(h);
    return h;
  }
  void Free(ChannelHandle h) {
    std::erase(mine_, h);
    Zelvo_StreamFree(h);
  }
  // Plays for a while and checks the position moved on, then seeks and
  // reads the new position back.
  static void ExpectPlaysAndSeeks(ChannelHandle h) {
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    RunMainContextFor(600);
    EXPECT_GT(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 200.0);
    ASSERT_EQ(Zelvo_ChannelSetPosition(h, 2.0, ZELVO_POS_SECONDS), 1u);
    EXPECT_NEAR(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 2000.0, 100.0);
  }

 private:
  std::vector<ChannelHandle> mine_;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> blocks_;
  std::vector<std::unique_ptr<UserStream>> streams_;
};

// qtmux writes its index after the samples unless told otherwise: the
// demuxer must move to the end of the stream before it plays anything.
std::vector<uint8_t> Mp4WithIndexAtTheEnd() {
  const std::string out = testing::TempDir() + "/index_at_end.mp4";
  gchar *description =
      g_strdup_printf("filesrc location=\"%s\" ! qtdemux ! h264parse ! qtmux ! filesink location=\"%s\"",
                      MediaPath("clip.mp4").c_str(), out.c_str());
  GstElement *pipeline = gst_parse_launch(description, nullptr);
  g_free(description);
  if (!pipeline) return {};
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus *bus = gst_element_get_bus(pipeline);
  GstMessage *done =
      gst_bus_timed_pop_filtered(bus, 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (done) gst_message_unref(done);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ReadFile(out);
}

TEST_F(MemorySource, Mp4InMemoryPlaysLikeTheFile) {
  const std::vector<uint8_t> &clip = Hold(ReadFile(MediaPath("clip.mp4")));
  ASSERT_FALSE(clip.empty());
  const ChannelHandle file = Open("clip.mp4");
  const ChannelHandle h = Keep(Zelvo_StreamCreateFileMem(clip.data(), clip.size(), 0, 0));
  ASSERT_NE(file, 0u);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED);
  EXPECT_EQ(Zelvo_ChannelGetLength(h, ZELVO_POS_REFTIME), Zelvo_ChannelGetLength(file, ZELVO_POS_REFTIME));
  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 4.0, 0.05);

  g_names.clear();
  Zelvo_ChannelGetConnectedFilters(h, CollectName);
  ASSERT_FALSE(g_names.empty());
  EXPECT_EQ(g_names.front(), "Zelvo Memory Source");
  EXPECT_NE(std::find(g_names.begin(), g_names.end(), "Zelvo Audio Effects"), g_names.end());

  // The demuxer pulls from the reader at the offsets it chooses.
  auto *pipeline = static_cast<GstPipeline *>(Zelvo_GetGraph(h));
  GstElement *reader = gst_bin_get_by_name(GST_BIN(pipeline), "Zelvo Memory Source");
  ASSERT_NE(reader, nullptr);
  GstPad *output = gst_element_get_static_pad(reader, "src");
  EXPECT_EQ(GST_PAD_MODE(output), GST_PAD_MODE_PULL);
  gst_object_unref(output);
  gst_object_unref(reader);

  ExpectPlaysAndSeeks(h);
}

TEST_F(MemorySource, Mp4WithItsIndexAtTheEndOpensFromMemory) {
  const std::vector<uint8_t> &clip = Hold(Mp4WithIndexAtTheEnd());
  ASSERT_GT(clip.size(), 1000u);
  // The index box is near the end, the samples before it.
  const auto moov = std::search(clip.begin(), clip.end(), "moov", "moov" + 4);
  const auto mdat = std::search(clip.begin(), clip.end(), "mdat", "mdat" + 4);
  ASSERT_LT(mdat, moov);
  const ChannelHandle h = Keep(Zelvo_StreamCreateFileMem(clip.data(), clip.size(), 0, 0));
  ASSERT_NE(h, 0u);
  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 4.0, 0.05);
  ExpectPlaysAndSeeks(h);
}

// The same media served through the caller's callbacks.
class UserStreams : public MemorySource, public testing::WithParamInterface<const char *> {};

TEST_P(UserStreams, PlayAndSeekAndCloseOnce) {
  UserStream &stream = Stream(GetParam());
  ASSERT_FALSE(stream.bytes.empty());
  const ChannelHandle h = Keep(Zelvo_StreamCreateFileUser(0, 0, &UserStream::kProcs, stream.user()));
  ASSERT_NE(h, 0u);
  EXPECT_GT(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 2.5);
  ExpectPlaysAndSeeks(h);
  EXPECT_FALSE(stream.read_on_caller_thread);
  EXPECT_EQ(stream.closes, 0);
  Free(h);
  EXPECT_EQ(stream.closes, 1);
  EXPECT_FALSE(stream.read_after_close);
  EXPECT_EQ(Zelvo_StreamFree(h), 0u);
  EXPECT_EQ(stream.closes, 1);
}

INSTANTIATE_TEST_SUITE_P(Containers, UserStreams, testing::Values("clip.mp4", "clip.webm", "clip.mpg"));

// Creation that must fail, and fail at once, without a stream plug-in or
// an error code of its own.
TEST_F(MemorySource, BadArgumentsAndNonMediaFailCleanly) {
  const std::vector<uint8_t> text = ReadFile(MediaPath("not_media.mp4"));
  const std::vector<uint8_t> noise = ReadFile(MediaPath("garbage.avi"));
  ASSERT_FALSE(text.empty());
  ASSERT_FALSE(noise.empty());
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
  const uint8_t byte = 0;
  ZelvoFileProcs no_read = UserStream::kProcs;
  no_read.read = nullptr;

  // A stream plug-in that would take any name: it must never be asked.
  const uint32_t plugin = Zelvo_LoadPlugin(zelvo::test::PluginPath("name_stream").c_str(), 0);
  ASSERT_NE(plugin, 0u);
  void *module = dlopen(zelvo::test::PluginPath("name_stream").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  auto *plugin_calls = reinterpret_cast<uint32_t (*)()>(dlsym(module, "name_stream_calls"));
  ASSERT_NE(plugin_calls, nullptr);
  const uint32_t calls_before = plugin_calls();

  Zelvo_ChannelGetState(1);  // leaves ZELVO_ERROR_HANDLE as a marker
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Zelvo_StreamCreateFileMem(nullptr, 10, 0, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFileMem(&byte, 0, 0, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFileMem(&byte, uintptr_t(INT64_MAX) + 1, 0, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFileUser(0, 0, nullptr, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFileUser(0, 0, &no_read, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFileMem(text.data(), text.size(), 0, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFileMem(noise.data(), noise.size(), 0, 0), 0u);

  // A stream that says it is empty: nothing can be read, nothing opens,
  // and the stream is still closed once.
  UserStream empty(ReadFile(MediaPath("clip.mp4")));
  empty.reported_length = 0;
  EXPECT_EQ(Zelvo_StreamCreateFileUser(0, 0, &UserStream::kProcs, empty.user()), 0u);
  EXPECT_EQ(empty.reads, 0);
  EXPECT_EQ(empty.closes, 1);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_EQ(plugin_calls(), calls_before);
  dlclose(module);
  Zelvo_RemovePlugin(plugin);
}

// Reads that come back short or stop early are handed on as they are; the
// demuxer decides, and nothing waits forever. (A demuxer that fails on its
// very first read while it is being plugged in can have its error swallowed
// by the autoplugger; the open then ends at the render time-out.)
TEST_F(MemorySource, ShortAndFailingReadsNeverHang) {
  struct Case {
    const char *media;
    uint32_t max_read;
    uint64_t fail_after;
  };
  const Case cases[] = {
      {"clip.mp4", 1000, UINT64_MAX},                                     // every read short
      {"clip.webm", 1000, UINT64_MAX},  {"clip.mp4", UINT32_MAX, 20000},  // the stream breaks off after 20 kB
      {"clip.webm", UINT32_MAX, 20000}, {"clip.mp4", UINT32_MAX, 0},      // nothing can be read at all
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.media) + " max " + std::to_string(c.max_read) + " fail " + std::to_string(c.fail_after));
    UserStream stream(ReadFile(MediaPath(c.media)));
    stream.max_read = c.max_read;
    stream.fail_after = c.fail_after;
    const auto start = std::chrono::steady_clock::now();
    const ChannelHandle h = Zelvo_StreamCreateFileUser(0, 0, &UserStream::kProcs, stream.user());
    if (h) {
      Zelvo_ChannelPlay(h);
      RunMainContextFor(500);
      Zelvo_StreamFree(h);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(25));
    EXPECT_EQ(stream.closes, 1);
    if (c.fail_after == 0) {
      EXPECT_EQ(h, 0u);
    }
  }
}

// The reader's thread is inside a slow read when the channel is freed: the
// free waits for the read to return, then closes the stream once; no read
// follows the close.
TEST_F(MemorySource, FreeingDuringASlowReadIsSafe) {
  UserStream &stream = Stream("long.mp4");
  const ChannelHandle h = Zelvo_StreamCreateFileUser(0, 0, &UserStream::kProcs, stream.user());
  ASSERT_NE(h, 0u);
  stream.slow_ms = 300;
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  const int before = stream.reads;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(stream.in_read && stream.reads > before) && std::chrono::steady_clock::now() < deadline)
    RunMainContextFor(5);
  ASSERT_TRUE(stream.in_read);
  EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  EXPECT_FALSE(stream.in_read);
  EXPECT_EQ(stream.closes, 1);
  EXPECT_FALSE(stream.read_after_close);
}

}  // namespace
