// The sample history and what is computed from it, on buffers written
// directly with known running times: where reads are positioned, request
// sizes, the spectrum and the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "audio/sample_analysis.h"
#include "audio/sample_convert.h"
#include "audio/sample_history.h"
#include "audio/test_signals.h"
#include "zelvo.h"

namespace {

using zelvo::AudioFormat;
using zelvo::SampleHistory;
using zelvo::test::Sine;

constexpr int kCd = 44100;
const AudioFormat kS16Stereo{kCd, 2, 16, false};
const AudioFormat kS16Mono{kCd, 1, 16, false};

std::vector<int16_t> ToS16(const std::vector<float> &s) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) out[i] = int16_t(std::lround(std::clamp(s[i], -1.0f, 0.99997f) * 32768.0f));
  return out;
}

// Writes `samples` as one buffer starting at `start`.
template <typename T>
void Write(SampleHistory &h, const AudioFormat &format, const std::vector<T> &samples, GstClockTime start) {
  h.OnSamples(format, reinterpret_cast<const uint8_t *>(samples.data()), samples.size() * sizeof(T), start);
}

TEST(SampleHistory, NothingBeforeTheFirstBuffer) {
  SampleHistory h;
  std::vector<float> out(512, 1.0f);
  EXPECT_EQ(h.ReadRaw(out.data(), 4096, 0), 0u);
  EXPECT_EQ(h.ReadFloat(out.data(), 2048, 0), 0u);
  EXPECT_EQ(zelvo::HistorySpectrum(h, out.data(), 0), 0u);
  EXPECT_EQ(zelvo::HistoryLevel(h, 0), 0u);
}

// A ramp of frame numbers shows which frame a read starts at.
TEST(SampleHistory, ReadsStartAtTheFrameHeardNowAndEndAtTheNewest) {
  SampleHistory h;
  std::vector<int16_t> ramp(static_cast<size_t>(kCd));  // one second, mono
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i % 30000);
  Write(h, kS16Mono, ramp, 0);  // frames 0..44099 at 0..1 s
  int16_t first = -1;
  // Heard at 0.5 s: frame 22050.
  ASSERT_EQ(h.ReadRaw(&first, 2, GST_SECOND / 2), 2u);
  EXPECT_EQ(first, 22050);
  // A buffer without time stamp follows the one before: 1..2 s.
  std::vector<int16_t> next(size_t(kCd), 7);
  Write(h, kS16Mono, next, GST_CLOCK_TIME_NONE);
  ASSERT_EQ(h.ReadRaw(&first, 2, GST_SECOND + GST_SECOND / 10), 2u);
  EXPECT_EQ(first, 7);
  ASSERT_EQ(h.ReadRaw(&first, 2, GST_SECOND / 2), 2u);
  EXPECT_EQ(first, 22050);
  // The ring holds two seconds. A read 10 ms before the newest frame would
  // run past it into the oldest audio of the ring (the ramp): it ends at
  // the newest frame instead.
  std::vector<int16_t> out(4096, -1);
  EXPECT_EQ(h.ReadRaw(out.data(), 8192, 2 * GST_SECOND - 10 * GST_MSECOND), 8192u);
  EXPECT_EQ(out.front(), 7);
  EXPECT_EQ(out.back(), 7);
}

// An output running late reports the end of what it was given as its
// position: the read then ends at the newest frame, until nothing new has
// come for a while (end of stream).
TEST(SampleHistory, AtTheEndOfWhatWasWrittenTheNewestFramesAreRead) {
  SampleHistory h;
  std::vector<int16_t> ramp(static_cast<size_t>(kCd));
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i % 30000);
  Write(h, kS16Mono, ramp, 0);
  int16_t last[2] = {};
  ASSERT_EQ(h.ReadRaw(last, 4, GST_SECOND), 4u);
  EXPECT_EQ(last[0], int16_t((kCd - 2) % 30000));
  EXPECT_EQ(last[1], int16_t((kCd - 1) % 30000));
  g_usleep(400 * 1000);
  EXPECT_EQ(h.ReadRaw(last, 4, GST_SECOND), 0u);
  EXPECT_EQ(zelvo::HistoryLevel(h, GST_SECOND), 0u);
}

TEST(SampleHistory, FloatRequestsTakeHistoryBytes) {
  // 16-bit stereo: 4096 bytes of float are 1024 samples, 2048 ring bytes.
  SampleHistory h;
  const std::vector<int16_t> pcm = ToS16(Sine(1000, 0.5, 1.0, 2, kCd));
  Write(h, kS16Stereo, pcm, 0);
  std::vector<float> out(1100, 9.0f);
  EXPECT_EQ(h.ReadFloat(out.data(), 4096, 0), 2048u);
  for (size_t i = 0; i < 1024; ++i) ASSERT_FLOAT_EQ(out[i], pcm[i] / 32768.0f) << i;
  EXPECT_EQ(out[1024], 9.0f);
  // 32-bit float: the same request copies 4096 bytes.
  SampleHistory f;
  const std::vector<float> sine = Sine(1000, 0.5, 1.0, 2, kCd);
  Write(f, AudioFormat{kCd, 2, 32, true}, sine, 0);
  EXPECT_EQ(f.ReadFloat(out.data(), 4096, 0), 4096u);
  EXPECT_EQ(std::memcmp(out.data(), sine.data(), 4096), 0);
}

TEST(SampleHistory, ANewFormatStartsAnEmptyRing) {
  SampleHistory h;
  Write(h, kS16Stereo, ToS16(Sine(1000, 0.5, 0.5, 2, kCd)), 0);
  const std::vector<float> mono = Sine(500, 0.25, 0.5, 1, 48000);
  Write(h, AudioFormat{48000, 1, 32, true}, mono, GST_SECOND);
  EXPECT_EQ(h.Format(), (AudioFormat{48000, 1, 32, true}));
  std::vector<float> out(16);
  EXPECT_EQ(h.ReadFloat(out.data(), 64, GST_SECOND), 64u);
  EXPECT_EQ(out[5], mono[5]);
}

TEST(SampleAnalysis, SpectrumOfASineAndOfSilence) {
  SampleHistory h;
  Write(h, kS16Mono, ToS16(Sine(1000, 0.5, 1.0, 1, kCd)), 0);
  std::vector<float> bins(257, -1.0f);
  EXPECT_EQ(zelvo::HistorySpectrum(h, bins.data(), GST_SECOND / 4), 1024u);
  EXPECT_EQ(bins[256], -1.0f) << "exactly 256 bins are written";
  const auto peak = std::max_element(bins.begin() + 1, bins.begin() + 256) - bins.begin();
  EXPECT_GE(peak, 11);
  EXPECT_LE(peak, 12);

  SampleHistory quiet;
  Write(quiet, kS16Mono, std::vector<int16_t>(kCd, 0), 0);
  ASSERT_EQ(zelvo::HistorySpectrum(quiet, bins.data(), 0), 1024u);
  // Only the time ramp k / rate in the imaginary parts remains.
  EXPECT_NEAR(bins[0], 511.0 * 512 / 2 / kCd / 1000, 1e-6);
  EXPECT_NEAR(bins[0], 0.00297, 0.00001);
}

TEST(SampleAnalysis, LevelOfEachSideOnEverySampleSize) {
  struct Case {
    AudioFormat format;
    double left, right;
  };
  const Case cases[] = {
      {{kCd, 1, 16, false}, 0.5, 0},      {{kCd, 2, 16, false}, 0.5, 0.25}, {{kCd, 2, 32, true}, 0.5, 0.25},
      {{48000, 2, 24, false}, 0.25, 0.5}, {{22050, 1, 8, false}, 0.5, 0},   {{kCd, 2, 32, false}, 0.75, 0.125},
  };
  for (const Case &c : cases) {
    const int ch = c.format.channels;
    std::vector<float> s = Sine(1000, 1.0, 0.5, ch, c.format.rate);
    for (size_t i = 0; i < s.size(); ++i) s[i] *= float(i % size_t(ch) == 0 ? c.left : c.right);
    std::vector<uint8_t> bytes(s.size() * size_t(c.format.BytesPerSample()));
    if (c.format.is_float)
      std::memcpy(bytes.data(), s.data(), bytes.size());
    else
      ASSERT_TRUE(zelvo::FloatToInt(s.data(), bytes.data(), s.size(), c.format.BytesPerSample()));
    SampleHistory h;
    Write(h, c.format, bytes, 0);
    const uint32_t level = zelvo::HistoryLevel(h, GST_SECOND / 10);
    SCOPED_TRACE(testing::Message() << c.format.bits << " bits, " << ch << " channels");
    const double tolerance = c.format.bits == 8 ? 300 : 40;
    EXPECT_NEAR(double(ZELVO_LEVEL_LEFT(level)), c.left * 32768, tolerance);
    EXPECT_NEAR(double(ZELVO_LEVEL_RIGHT(level)), c.right * 32768, tolerance);
  }
}

}  // namespace
