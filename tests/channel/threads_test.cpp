// Calls from many threads: any export from any thread, calls on one
// channel one at a time, a channel kept alive while a call uses it (freeing
// it from another thread waits, later calls fail cleanly), sync callbacks
// on the creating thread's context. Run it under ThreadSanitizer too (see
// the README).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/watchdog.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::RunMainContextFor;
using zelvo::test::RunMainContextUntil;
using zelvo::test::Watchdog;

class Threads : public LibraryTest {};

// Workers hammer a playing channel with reads and seeks while the test
// thread frees it: every call either works on the whole channel or fails
// with ZELVO_ERROR_HANDLE, and nothing crashes.
TEST_F(Threads, FreeingWhileOtherThreadsAreInsideCallsIsSafe) {
  Watchdog watchdog("freeing under calls from other threads", 120);
  for (int round = 0; round < 8; ++round) {
    const std::string path = MediaPath("clip.mp4");
    const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    std::atomic<bool> freed{false};
    std::atomic<int> calls_after_free{0}, refused_after_free{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
      workers.emplace_back([&, w] {
        for (int i = 0; i < 400; ++i) {
          const bool was_freed = freed.load();
          double value = 0;
          switch ((i + w) % 5) {
            case 0:
              value = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
              break;
            case 1:
              value = Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS);
              break;
            case 2:
              value = Zelvo_ChannelSetPosition(h, (i % 30) * 100, ZELVO_POS_MILLISECONDS);
              break;
            case 3:
              value = Zelvo_ChannelGetState(h);
              break;
            default: {
              ZelvoChannelInfo info{};
              Zelvo_ChannelGetInfo(h, &info);
              value = info.audio_channels;
            }
          }
          if (was_freed) {
            ++calls_after_free;
            if (value == 0) ++refused_after_free;
          }
          if (was_freed && calls_after_free > 20) return;
        }
      });
    }
    RunMainContextFor(150 + 40 * round);
    EXPECT_EQ(Zelvo_StreamFree(h), 1u) << round;
    freed = true;
    for (std::thread &t : workers) t.join();
    // Calls made after the free returned found no channel.
    EXPECT_EQ(calls_after_free.load(), refused_after_free.load()) << round;
    EXPECT_EQ(Zelvo_ChannelGetState(h), 0u);
    EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  }
}

// Another thread drives the channel; the end still reaches the sync proc on
// the thread that created the channel, inside its main context.
TEST_F(Threads, SyncCallbacksStayOnTheCreatingThread) {
  const ChannelHandle h = Open("clip.mp4");
  ASSERT_NE(h, 0u);
  struct Seen {
    std::thread::id thread;
    std::atomic<int> ends{0};
  } seen;
  Zelvo_ChannelCallBackSync(
      h,
      [](ChannelHandle, uint32_t type, uint32_t, uintptr_t user) {
        auto *s = reinterpret_cast<Seen *>(user);
        if (type != ZELVO_SYNC_END) return;
        s->thread = std::this_thread::get_id();
        ++s->ends;
      },
      reinterpret_cast<uintptr_t>(&seen));
  std::thread driver([h] {
    EXPECT_EQ(Zelvo_ChannelSetPosition(h, 3, ZELVO_POS_SECONDS), 1u);
    EXPECT_EQ(Zelvo_ChannelPlay(h), 1u);
  });
  driver.join();
  ASSERT_TRUE(RunMainContextUntil([&] { return seen.ends > 0; }, 10000));
  EXPECT_EQ(seen.thread, std::this_thread::get_id());
}

// Threads that open, play, seek and free channels of their own at the same
// time, while the test thread reads the configuration and the error code.
TEST_F(Threads, ChannelsLiveAndDieOnManyThreadsAtOnce) {
  Watchdog watchdog("channels on many threads", 180);
  std::atomic<int> opened{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&, w] {
      const std::string path = MediaPath(w % 2 ? "clip.webm" : "clip.mp4");
      for (int i = 0; i < 4; ++i) {
        const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, 0);
        if (!h) continue;
        ++opened;
        Zelvo_ChannelPlay(h);
        Zelvo_ChannelSetPosition(h, 1, ZELVO_POS_SECONDS);
        Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Zelvo_ChannelPause(h);
        EXPECT_EQ(Zelvo_StreamFree(h), 1u);
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    Zelvo_GetConfig(ZELVO_CONFIG_VIDEO_RENDERER);
    Zelvo_ErrorGetCode();
    RunMainContextFor(5);
  }
  for (std::thread &t : workers) t.join();
  EXPECT_EQ(opened.load(), 12);
}

// A sync proc that frees its own channel: the channel goes once the
// callback has returned, and no further callback comes for it.
TEST_F(Threads, ASyncProcMayFreeItsOwnChannel) {
  const std::string path = MediaPath("clip.mp4");
  const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, ZELVO_LOOP);
  ASSERT_NE(h, 0u);
  struct Log {
    int calls = 0;
    uint32_t freed = 0;
  } log;
  Zelvo_ChannelCallBackSync(
      h,
      [](ChannelHandle handle, uint32_t type, uint32_t, uintptr_t user) {
        auto *l = reinterpret_cast<Log *>(user);
        ++l->calls;
        if (type == ZELVO_SYNC_END) l->freed = Zelvo_StreamFree(handle);
      },
      reinterpret_cast<uintptr_t>(&log));
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 3500, ZELVO_POS_MILLISECONDS), 1u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(RunMainContextUntil([&] { return log.freed != 0; }, 10000));
  const int calls = log.calls;
  RunMainContextFor(500);
  EXPECT_EQ(log.calls, calls);
  EXPECT_EQ(Zelvo_ChannelGetState(h), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), ZELVO_ERROR_HANDLE);
  // The library goes on.
  const ChannelHandle next = Open("clip.mp4");
  EXPECT_NE(next, 0u);
}

}  // namespace
