// Level, sample data and spectrum of playing channels: generated 44.1 kHz
// WAV files of known content play to the null sink while the exports read
// the history of what is heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/test_signals.h"
#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::RunMainContextFor;
using zelvo::test::RunMainContextUntil;
using zelvo::test::Sine;
using zelvo::test::WriteWav;

constexpr int kCd = 44100;

class SampleData : public zelvo::test::LibraryTest {
 protected:
  // A WAV file of `samples`; freed after the test.
  ChannelHandle OpenWav(const std::vector<float> &samples, int channels, bool as_float = false, uint32_t flags = 0) {
    const std::string path = ::testing::TempDir() + "sample_data_" + std::to_string(counter_++) + ".wav";
    WriteWav(path, samples, channels, as_float, kCd);
    const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, flags);
    if (h) opened_.push_back(h);
    return h;
  }
  void TearDown() override {
    for (ChannelHandle h : opened_) Zelvo_StreamFree(h);
    LibraryTest::TearDown();
  }
  // Plays until the position passes `ms`.
  static bool PlayPast(ChannelHandle h, double ms) {
    if (Zelvo_ChannelPlay(h) != 1) return false;
    return RunMainContextUntil([&] { return Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS) >= ms; }, 10000);
  }

 private:
  std::vector<ChannelHandle> opened_;
  int counter_ = 0;
};

// Sides scaled by their own amplitudes.
std::vector<float> StereoSine(double left, double right, double seconds) {
  std::vector<float> s = Sine(1000, 1.0, seconds, 2, kCd);
  for (size_t i = 0; i < s.size(); i += 2) {
    s[i] *= float(left);
    s[i + 1] *= float(right);
  }
  return s;
}

TEST_F(SampleData, LevelsOfMonoAndStereoSines) {
  const ChannelHandle mono = OpenWav(Sine(1000, 0.5, 4.0, 1, kCd), 1);
  const ChannelHandle stereo = OpenWav(StereoSine(0.25, 0.75, 4.0), 2);
  ASSERT_NE(mono, 0u);
  ASSERT_NE(stereo, 0u);
  ASSERT_TRUE(PlayPast(mono, 500));
  ASSERT_TRUE(PlayPast(stereo, 500));
  for (int i = 0; i < 5; ++i) {
    const uint32_t m = Zelvo_ChannelGetLevel(mono);
    EXPECT_NEAR(double(ZELVO_LEVEL_LEFT(m)), 16384, 60);
    EXPECT_EQ(ZELVO_LEVEL_RIGHT(m), 0u);
    const uint32_t s = Zelvo_ChannelGetLevel(stereo);
    EXPECT_NEAR(double(ZELVO_LEVEL_LEFT(s)), 8192, 60);
    EXPECT_NEAR(double(ZELVO_LEVEL_RIGHT(s)), 24576, 60);
    RunMainContextFor(50);
  }
}

TEST_F(SampleData, SpectrumAndRequestSizes) {
  const ChannelHandle sine = OpenWav(Sine(1000, 0.5, 20.0, 1, kCd), 1);
  const ChannelHandle quiet = OpenWav(std::vector<float>(size_t(kCd) * 20, 0.0f), 1);
  const ChannelHandle stereo = OpenWav(StereoSine(0.5, 0.5, 20.0), 2);
  const ChannelHandle fl = OpenWav(StereoSine(0.5, 0.5, 20.0), 2, true);
  for (ChannelHandle h : {sine, quiet, stereo, fl}) ASSERT_TRUE(PlayPast(h, 500));

  for (uint32_t request : {0x60000001u, 0x60000002u, 0x60000003u}) {
    std::vector<float> bins(300, -1.0f);
    EXPECT_EQ(Zelvo_ChannelGetData(sine, bins.data(), request), 1024u) << std::hex << request;
    EXPECT_EQ(bins[256], -1.0f) << "exactly 256 bins";
    const auto peak = std::max_element(bins.begin() + 1, bins.begin() + 256) - bins.begin();
    EXPECT_GE(peak, 11);
    EXPECT_LE(peak, 12);
    ASSERT_EQ(Zelvo_ChannelGetData(quiet, bins.data(), request), 1024u);
    EXPECT_NEAR(bins[0], 0.00297, 0.00001);
  }

  std::vector<uint8_t> out(20000);
  // 16-bit stereo: 4096 bytes of float take 2048 history bytes.
  EXPECT_EQ(Zelvo_ChannelGetData(stereo, out.data(), ZELVO_DATA_FLOAT | 4096), 2048u);
  EXPECT_EQ(Zelvo_ChannelGetData(stereo, out.data(), 4096), 4096u);
  // Float: copied as it is.
  EXPECT_EQ(Zelvo_ChannelGetData(fl, out.data(), ZELVO_DATA_FLOAT | 4096), 4096u);
  EXPECT_EQ(Zelvo_ChannelGetData(fl, out.data(), 1000), 1000u);
}

// The read follows what is heard: a one-second tone reads as loud while the
// position is inside it and as silent well after it. The tone starts after
// a second and a half of silence: the sound server may hold a new stream's
// start for a moment and then let the position jump ahead.
TEST_F(SampleData, LevelFollowsThePosition) {
  std::vector<float> s = Sine(1000, 0.5, 5.0, 1, kCd);
  std::fill(s.begin(), s.begin() + kCd * 3 / 2, 0.0f);
  std::fill(s.begin() + kCd * 5 / 2, s.end(), 0.0f);
  const ChannelHandle h = OpenWav(s, 1);
  ASSERT_NE(h, 0u);
  ASSERT_TRUE(PlayPast(h, 1200));
  int loud = 0, quiet = 0;
  RunMainContextUntil(
      [&] {
        const double ms = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
        const uint32_t left = ZELVO_LEVEL_LEFT(Zelvo_ChannelGetLevel(h));
        if (ms > 1700 && ms < 2300) {
          EXPECT_GT(left, 15000u) << "at " << ms << " ms";
          ++loud;
        }
        if (ms > 3000 && ms < 4500) {
          EXPECT_EQ(left, 0u) << "at " << ms << " ms";
          ++quiet;
        }
        return ms >= 4500;
      },
      15000);
  EXPECT_GT(loud, 3);
  EXPECT_GT(quiet, 3);
}

TEST_F(SampleData, BadInputAndNothingHeardGiveZero) {
  const ChannelHandle h = OpenWav(StereoSine(0.5, 0.5, 4.0), 2);
  const ChannelHandle bare = OpenWav(StereoSine(0.5, 0.5, 4.0), 2, false, ZELVO_NO_AUDIO_EFFECTS);
  ASSERT_NE(h, 0u);
  ASSERT_NE(bare, 0u);
  std::vector<uint8_t> out(8192);
  // Stopped, before the first buffer was heard.
  EXPECT_EQ(Zelvo_ChannelGetData(h, out.data(), 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, out.data(), ZELVO_DATA_FFT512), 0u);
  EXPECT_EQ(Zelvo_ChannelGetLevel(h), 0u);
  ASSERT_TRUE(PlayPast(h, 300));
  ASSERT_TRUE(PlayPast(bare, 300));
  EXPECT_EQ(Zelvo_ChannelGetData(h, nullptr, 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, nullptr, ZELVO_DATA_FFT512), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, out.data(), 0), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, out.data(), ZELVO_DATA_FLOAT), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, out.data(), ZELVO_DATA_FLOAT | 2), 0u);
  // Any other value is a raw byte count; the history gives what it has.
  EXPECT_EQ(Zelvo_ChannelGetData(h, out.data(), 0x60000004u), 2u) << "one float: one sample, 2 history bytes";
  std::vector<uint8_t> whole(2 * kCd * 4);
  EXPECT_LE(Zelvo_ChannelGetData(h, whole.data(), 0x20000000u), whole.size()) << "raw, cut to the ring";
  EXPECT_EQ(Zelvo_ChannelGetData(0, out.data(), 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetData(123, out.data(), 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetLevel(0), 0u);
  // Without effects element there is no history.
  EXPECT_EQ(Zelvo_ChannelGetData(bare, out.data(), 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetLevel(bare), 0u);
  // Stopped again: nothing is heard.
  ASSERT_EQ(Zelvo_ChannelStop(h), 1u);
  EXPECT_EQ(Zelvo_ChannelGetData(h, out.data(), 4096), 0u);
  EXPECT_EQ(Zelvo_ChannelGetLevel(h), 0u);
}

}  // namespace
