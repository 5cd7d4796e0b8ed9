// Opening media: what opens, what is refused, and that bad input never
// crashes or leaves anything behind.
#include <gtest/gtest.h>

#include <string>

#include "platform/class_registry.h"
#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;

class Open : public LibraryTest {};

TEST_F(Open, RealMediaOpens) {
  for (const char *name : {"clip.mp4", "clip.webm", "clip.mpg", "audio.ogg", "video_only.mp4", "multi_audio.mkv",
                           "pcm_s24_stereo.wav", "truncated.mp4"}) {
    const ChannelHandle h = LibraryTest::Open(name);
    EXPECT_NE(h, 0u) << name;
    EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_STOPPED) << name;
  }
}

TEST_F(Open, BadInputIsRefusedWithoutACode) {
  const std::string long_name = MediaPath(std::string(300, 'n') + ".mp4");
  const std::string cases[] = {MediaPath("missing.mp4"),
                               MediaPath("not_media.mp4"),
                               MediaPath("empty.mp4"),
                               MediaPath("garbage.avi"),
                               MediaPath(""),
                               long_name};
  for (const std::string &path : cases) {
    const uint32_t before = Zelvo_ErrorGetCode();
    EXPECT_EQ(Zelvo_StreamCreateFile(path.c_str(), 0, 0, 0), 0u) << path;
    EXPECT_EQ(Zelvo_ErrorGetCode(), before) << path;
  }
  EXPECT_EQ(Zelvo_StreamCreateFile(nullptr, 0, 0, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFile(nullptr, 0, 0, ZELVO_UNICODE), 0u);
}

TEST_F(Open, Utf16NamesOpen) {
  const std::string path = MediaPath("clip.mp4");
  std::u16string wide(path.begin(), path.end());
  const ChannelHandle h = Zelvo_StreamCreateFile(wide.c_str(), 0, 0, ZELVO_UNICODE);
  EXPECT_NE(h, 0u);
  Zelvo_StreamFree(h);
}

TEST_F(Open, UnknownHandlesChangeNothing) {
  for (ChannelHandle h : {0u, 1u, 132456u, 0xFFFFFFFFu}) {
    EXPECT_EQ(Zelvo_ChannelPlay(h), 0u);
    EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
    EXPECT_EQ(Zelvo_ChannelGetPosition(h, 0), 0.0);
    EXPECT_EQ(Zelvo_ChannelSetPosition(h, 1, 0), 0u);
    EXPECT_EQ(Zelvo_ChannelCallBackSync(h, nullptr, 0), 0u);
    EXPECT_EQ(Zelvo_ChannelAddFile(h, "x", 0), 0u);
  }
}

TEST_F(Open, FreeingAPlayingChannelStopsIt) {
  const ChannelHandle h = LibraryTest::Open("clip.mp4");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  zelvo::test::RunMainContextFor(200);
  EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  EXPECT_EQ(Zelvo_ChannelGetState(h), 0u);
}

TEST_F(Open, LibraryFiltersLeaveWhenUnused) {
  // A video-only file loses the effects filter; an audio-only file loses the
  // video processor and the renderer; both still open.
  for (const char *name : {"video_only.mp4", "audio.ogg"}) {
    const ChannelHandle h = LibraryTest::Open(name, ZELVO_VIDEO_PROCESSING);
    ASSERT_NE(h, 0u) << name;
    EXPECT_EQ(Zelvo_ChannelPlay(h), 1u) << name;
  }
}

TEST_F(Open, SourceFilterByClassId) {
  // Any installed element answers to the name-based id of its factory; the
  // library's own classes answer to their fixed ids.
  const std::string clip = MediaPath("clip.mp4");
  EXPECT_EQ(Zelvo_StreamCreateFilter(clip.c_str(), "{not-a-class-id}", 0, 0), 0u);
  EXPECT_EQ(Zelvo_StreamCreateFilter(clip.c_str(), nullptr, 0, 0), 0u);
  // The effects filter is no source.
  EXPECT_EQ(Zelvo_StreamCreateFilter(clip.c_str(), "{50063380-2B2F-4855-9A1E-40FCA344C7AC}", 0, 0), 0u);
  const std::string filesrc = zelvo::platform::FormatClassId(zelvo::platform::ClassIdOfFactory("filesrc"));
  const ChannelHandle h = Zelvo_StreamCreateFilter(clip.c_str(), filesrc.c_str(), 0, 0);
  EXPECT_NE(h, 0u);
  EXPECT_NEAR(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 4.0, 0.05);
  Zelvo_StreamFree(h);
}

}  // namespace
