// Decode channels: the decoded audio is pulled by the caller, and the
// channel goes as fast or as slowly as it is pulled. A 20 s AAC file made
// with ffmpeg, and generated WAV files of known length.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/test_signals.h"
#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::RunMainContextFor;
using zelvo::test::Sine;
using zelvo::test::WriteWav;

constexpr int kCd = 44100;

std::string AacPath() { return ::testing::TempDir() + "decode_20s.m4a"; }
std::string WavPath() { return ::testing::TempDir() + "decode_10s.wav"; }

struct Pulled {
  uint64_t bytes = 0;
  double seconds = 0;
  bool ended = false;
};

// Pulls `request` at a time until the end (or `timeout_s`), iterating the
// main context between empty pulls.
Pulled PullToEnd(ChannelHandle h, uint32_t request, double timeout_s = 60) {
  std::vector<uint8_t> buffer(request & 0xFFFF ? 4 * (request & 0xFFFF) : request);
  Pulled p;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    p.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (p.seconds > timeout_s) return p;
    const uint32_t got = Zelvo_ChannelGetData(h, buffer.data(), request);
    if (got == ZELVO_DATA_ENDED) {
      p.ended = true;
      return p;
    }
    p.bytes += got;
    if (got == 0) RunMainContextFor(1);
  }
}

class DecodeChannel : public zelvo::test::LibraryTest {
 protected:
  static void SetUpTestSuite() {
    LibraryTest::SetUpTestSuite();
    const std::string make =
        "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=20 "
        "-ac 2 -c:a aac -b:a 128k " +
        AacPath();
    ASSERT_EQ(std::system(make.c_str()), 0);
    WriteWav(WavPath(), Sine(440, 0.5, 10.0, 2, kCd), 2, false, kCd);
  }
  ChannelHandle OpenDecode(const std::string &path, uint32_t flags) {
    const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, ZELVO_DECODE | flags);
    if (h) opened_.push_back(h);
    return h;
  }
  void TearDown() override {
    for (ChannelHandle h : opened_) Zelvo_StreamFree(h);
    LibraryTest::TearDown();
  }
  // Bytes per second of the channel's decoded format.
  static uint64_t ByteRate(ChannelHandle h) {
    ZelvoChannelInfo info{};
    Zelvo_ChannelGetInfo(h, &info);
    return uint64_t(info.audio_sample_rate) * info.audio_channels * info.audio_bits_per_sample / 8;
  }

 private:
  std::vector<ChannelHandle> opened_;
};

// Counts the bytes the sample callbacks see.
void CountBytes(uint32_t, uint32_t, void *, uint32_t length, uintptr_t user) {
  *reinterpret_cast<std::atomic<uint64_t> *>(user) += length;
}

// With and without effects element: the whole file comes out far faster
// than it plays, then the end is reported on every pull until a seek.
TEST_F(DecodeChannel, AacFileIsPulledToItsEndFastAndWhole) {
  for (uint32_t flags : {ZELVO_NO_AUDIO_EFFECTS, 0u}) {
    SCOPED_TRACE(flags ? "without effects element" : "with effects element");
    const ChannelHandle h = OpenDecode(AacPath(), flags);
    ASSERT_NE(h, 0u);
    const uint64_t rate = ByteRate(h);
    ASSERT_GT(rate, 0u);
    std::atomic<uint64_t> seen{0};
    if (!flags) ASSERT_NE(Zelvo_ChannelSetDSP(h, CountBytes, uintptr_t(&seen)), 0u);
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    const Pulled p = PullToEnd(h, 16384);
    ASSERT_TRUE(p.ended) << p.bytes << " bytes in " << p.seconds << " s";
    EXPECT_LT(p.seconds, 10.0);
    // The whole 20 s, give or take the codec's priming (a frame or two).
    const double frames = double(p.bytes) / double(rate) * kCd;
    EXPECT_NEAR(frames, 20.0 * kCd, 2048.0);
    // The callbacks see what is pulled, except what passed while the
    // channel was opened, before the callback was set.
    if (!flags) EXPECT_NEAR(double(seen.load()), double(p.bytes), 8192.0);
    EXPECT_EQ(Zelvo_ChannelGetLevel(h), 0u);
    std::vector<uint8_t> buffer(65536);
    for (uint32_t request : {4096u, ZELVO_DATA_FLOAT | 4096u, 1u})
      EXPECT_EQ(Zelvo_ChannelGetData(h, buffer.data(), request), ZELVO_DATA_ENDED);
    // A seek starts the audio again.
    ASSERT_EQ(Zelvo_ChannelSetPosition(h, 18, ZELVO_POS_SECONDS), 1u);
    const Pulled again = PullToEnd(h, 16384);
    EXPECT_TRUE(again.ended);
    EXPECT_NEAR(double(again.bytes) / double(rate), 2.0, 0.1);
  }
}

// A caller that pulls 100 ms every 200 ms holds the channel to half speed:
// the position follows the pulled bytes, not the wall clock, also at
// playback rate 2 (the clock then moves half as far per byte).
TEST_F(DecodeChannel, SlowPullingHoldsTheChannelBack) {
  for (double rate : {1.0, 2.0}) {
    SCOPED_TRACE(rate);
    const ChannelHandle h = OpenDecode(WavPath(), ZELVO_NO_AUDIO_EFFECTS);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(ByteRate(h), uint64_t(kCd) * 4);
    Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_RATE, float(rate));
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    std::vector<uint8_t> buffer(kCd * 4);
    uint64_t pulled = 0;
    for (int i = 0; i < 15; ++i) {
      pulled += Zelvo_ChannelGetData(h, buffer.data(), kCd * 4 / 10);
      RunMainContextFor(200);
    }
    const double position = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
    const double pulled_ms = double(pulled) / (kCd * 4) * 1000;
    EXPECT_GT(pulled_ms, 800);
    EXPECT_NEAR(position, pulled_ms, 400);
    EXPECT_LT(position, 2000) << "3 s of wall time, at most 1.5 s pulled";
    // Pausing keeps what was decoded and not pulled yet.
    ASSERT_EQ(Zelvo_ChannelPause(h), 1u);
    ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
    // 16-bit stereo: 4096 bytes of float take 2048 bytes and return 4096.
    EXPECT_EQ(Zelvo_ChannelGetData(h, buffer.data(), ZELVO_DATA_FLOAT | 4096), 4096u);
  }
}

TEST_F(DecodeChannel, BadInputNeverCrashes) {
  const ChannelHandle h = OpenDecode(WavPath(), 0);
  ASSERT_NE(h, 0u);
  std::vector<uint8_t> buffer(8192);
  // Stopped: nothing was rendered yet.
  EXPECT_EQ(Zelvo_ChannelGetData(h, buffer.data(), 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, nullptr, 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, buffer.data(), 0), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, buffer.data(), ZELVO_DATA_FLOAT | 1), 0u);
  EXPECT_EQ(Zelvo_ChannelGetLevel(h), 0u);
  // A decode channel whose audio never connects: nothing to pull.
  const ChannelHandle video = OpenDecode(zelvo::test::MediaPath("video_only.mp4"), 0);
  ASSERT_NE(video, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(video), 1u);
  RunMainContextFor(200);
  EXPECT_EQ(Zelvo_ChannelGetData(video, buffer.data(), 4096), 0u);
  EXPECT_GT(Zelvo_ChannelGetPosition(video, ZELVO_POS_MILLISECONDS), 0) << "plays on the system clock";
}

}  // namespace
