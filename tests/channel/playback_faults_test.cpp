// Faults while a channel plays: the sound server going away and coming
// back, the owner window destroyed by the host, the file truncated or
// deleted under the channel. The channel ends (or plays on), nothing
// crashes, and the library keeps working.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/watchdog.h"
#include "support/x11_pixels.h"

namespace {

namespace fs = std::filesystem;
using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::RunMainContextFor;
using zelvo::test::RunMainContextUntil;
using zelvo::test::TestWindow;
using zelvo::test::Watchdog;

struct EndLog {
  int ends = 0;
};

void CountEnds(ChannelHandle, uint32_t type, uint32_t, uintptr_t user) {
  if (type == ZELVO_SYNC_END) ++reinterpret_cast<EndLog *>(user)->ends;
}

// A copy of a generated clip in a scratch folder, removed afterwards.
class ScratchCopy {
 public:
  explicit ScratchCopy(const std::string &media)
      : path_(fs::path(::testing::TempDir()) / ("zelvo_fault_" + std::to_string(getpid()) + "_" + media)) {
    fs::copy_file(MediaPath(media), path_, fs::copy_options::overwrite_existing);
  }
  ~ScratchCopy() {
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// A PulseAudio daemon of the test's own, so that killing it disturbs no
// other program. Its clients find it through PULSE_SERVER.
class PrivateSoundServer {
 public:
  PrivateSoundServer() : dir_(fs::path(::testing::TempDir()) / ("zelvo_pulse_" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    if (const char *old = std::getenv("PULSE_SERVER")) old_server_ = old;
    setenv("PULSE_SERVER", ("unix:" + (dir_ / "native").string()).c_str(), 1);
  }
  ~PrivateSoundServer() {
    Stop();
    if (old_server_)
      setenv("PULSE_SERVER", old_server_->c_str(), 1);
    else
      unsetenv("PULSE_SERVER");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  bool Start() {
    const std::string d = dir_.string();
    const std::string command = "env -u DISPLAY PULSE_RUNTIME_PATH=" + d + " XDG_RUNTIME_DIR=" + d +
                                " pulseaudio --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes -n"
                                " --load='module-native-protocol-unix auth-anonymous=1 socket=" +
                                d +
                                "/native'"
                                " --load='module-null-sink sink_name=fault_null rate=48000' --log-target=file:" +
                                d + "/log </dev/null >/dev/null 2>&1 && PULSE_SERVER=unix:" + d +
                                "/native timeout 15 sh -c "
                                "'until pactl info >/dev/null 2>&1; do sleep 0.1; done'";
    return std::system(command.c_str()) == 0;
  }
  // Kills the daemon as a crash would (no goodbye to its clients).
  void Stop() {
    std::ifstream pid_file(dir_ / "pid");
    long pid = 0;
    if (pid_file >> pid && pid > 0) {
      std::system(("kill -9 " + std::to_string(pid) + " 2>/dev/null").c_str());
      for (int i = 0; i < 50 && std::system(("kill -0 " + std::to_string(pid) + " 2>/dev/null").c_str()) == 0; ++i)
        usleep(100000);
    }
    std::error_code ignored;
    fs::remove(dir_ / "pid", ignored);
  }

 private:
  fs::path dir_;
  std::optional<std::string> old_server_;
};

class PlaybackFaults : public LibraryTest {
  uint32_t RendererKind() const override { return ZELVO_RENDERER_VMR7_WINDOWED; }
};

// The sound server dies under a playing channel: the channel ends instead
// of hanging; once the server is back, new channels play with sound.
TEST_F(PlaybackFaults, SoundServerRestarting) {
  if (std::system("command -v pulseaudio >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pulseaudio";
  Watchdog watchdog("sound server restart", 90);
  PrivateSoundServer server;
  ASSERT_TRUE(server.Start());
  const ChannelHandle h = Open("long.mp4");
  ASSERT_NE(h, 0u);
  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  ASSERT_NE(info.audio_channels, 0u);
  EndLog log;
  Zelvo_ChannelCallBackSync(h, CountEnds, reinterpret_cast<uintptr_t>(&log));
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  RunMainContextFor(500);
  server.Stop();
  EXPECT_TRUE(RunMainContextUntil([&] { return log.ends > 0; }, 15000));
  EXPECT_EQ(Zelvo_ChannelGetState(h), ZELVO_STATE_PLAYING);
  Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  EXPECT_EQ(Zelvo_StreamFree(h), 1u);

  ASSERT_TRUE(server.Start());
  const ChannelHandle again = Open("clip.mp4");
  ASSERT_NE(again, 0u);
  Zelvo_ChannelGetInfo(again, &info);
  EXPECT_EQ(info.audio_channels, 2u);
  EndLog again_log;
  Zelvo_ChannelCallBackSync(again, CountEnds, reinterpret_cast<uintptr_t>(&again_log));
  ASSERT_EQ(Zelvo_ChannelPlay(again), 1u);
  EXPECT_TRUE(RunMainContextUntil([&] { return again_log.ends > 0; }, 10000));
  EXPECT_EQ(Zelvo_StreamFree(again), 1u);
}

// The host destroys the window the picture is drawn into, in every drawing
// renderer kind: playback goes on to its end and the channel frees cleanly.
TEST_F(PlaybackFaults, OwnerWindowDestroyedByTheHost) {
  Watchdog watchdog("owner window destroyed", 120);
  for (uint32_t kind : {ZELVO_RENDERER_VMR7_WINDOWED, ZELVO_RENDERER_VMR9_WINDOWED, ZELVO_RENDERER_VMR7_WINDOWLESS,
                        ZELVO_RENDERER_VMR9_WINDOWLESS, ZELVO_RENDERER_EVR}) {
    SCOPED_TRACE(kind);
    Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
    std::optional<TestWindow> window;
    window.emplace(320, 240);
    const ChannelHandle h = Open("clip.mp4", 0, window->id());
    ASSERT_NE(h, 0u);
    EndLog log;
    Zelvo_ChannelCallBackSync(h, CountEnds, reinterpret_cast<uintptr_t>(&log));
    ASSERT_EQ(Zelvo_ChannelSetPosition(h, 2500, ZELVO_POS_MILLISECONDS), 1u);
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    RunMainContextFor(300);
    window.reset();
    EXPECT_TRUE(RunMainContextUntil([&] { return log.ends > 0; }, 10000));
    // Placing the picture in a window that is gone is refused, not fatal.
    Zelvo_ChannelResizeWindow(h, ZELVO_MAIN_WINDOW, 0, 0, 100, 100);
    Zelvo_ChannelSetPosition(h, 0, ZELVO_POS_SECONDS);
    RunMainContextFor(200);
    EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  }
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_VMR7_WINDOWED);
  EXPECT_NE(Open("clip.mp4"), 0u);
}

// The file is cut short under a playing channel: it ends early instead of
// hanging. A file deleted under it plays on to its end (the channel keeps
// it open).
TEST_F(PlaybackFaults, FileTruncatedOrDeletedWhilePlaying) {
  Watchdog watchdog("file damaged under a channel", 60);
  for (bool truncate : {true, false}) {
    SCOPED_TRACE(truncate ? "truncated" : "deleted");
    ScratchCopy copy("long.mp4");
    const ChannelHandle h = Zelvo_StreamCreateFile(copy.path().c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    EndLog log;
    Zelvo_ChannelCallBackSync(h, CountEnds, reinterpret_cast<uintptr_t>(&log));
    ASSERT_EQ(Zelvo_ChannelSetPosition(h, truncate ? 10 : 88, ZELVO_POS_SECONDS), 1u);
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    RunMainContextFor(300);
    if (truncate)
      fs::resize_file(copy.path(), fs::file_size(copy.path()) / 10);
    else
      fs::remove(copy.path());
    // A cut file is noticed at the next read; the seek makes that happen now.
    if (truncate) Zelvo_ChannelSetPosition(h, 60, ZELVO_POS_SECONDS);
    EXPECT_TRUE(RunMainContextUntil([&] { return log.ends > 0; }, 15000));
    Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
    EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  }
  EXPECT_NE(Open("clip.mp4"), 0u);
}

}  // namespace
