// Effects and sample callbacks on real channels: generated WAV files of
// known content play through the effects element, and the sample callbacks
// (registered after the effects, so they see what the effects made) or the
// element's sample observer measure the result. Also the ids, refusals and
// channels without effects element, and live editing under load.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/test_signals.h"
#include "audio/time_machine.h"
#include "channel/channel.h"
#include "channel/channel_registry.h"
#include "support/library_fixture.h"
#include "support/test_env.h"

namespace {

using zelvo::test::kRate;
using zelvo::test::Ms;
using zelvo::test::RmsDb;
using zelvo::test::Sine;
using zelvo::test::WriteWav;

// The samples of every callback call, in order (float or 16-bit), and
// the call lengths.
struct Collector {
  std::mutex lock;
  std::vector<float> samples;
  std::vector<int16_t> pcm;  // for 16-bit channels
  std::vector<uint32_t> lengths;
  bool is_float = true;

  size_t Frames() {
    std::lock_guard<std::mutex> hold(lock);
    return (is_float ? samples.size() : pcm.size()) / 2;
  }
  static void Proc(uint32_t, uint32_t, void *buffer, uint32_t length, uintptr_t user) {
    auto *self = reinterpret_cast<Collector *>(user);
    std::lock_guard<std::mutex> hold(self->lock);
    self->lengths.push_back(length);
    if (self->is_float) {
      const float *p = static_cast<const float *>(buffer);
      self->samples.insert(self->samples.end(), p, p + length / 4);
    } else {
      const int16_t *p = static_cast<const int16_t *>(buffer);
      self->pcm.insert(self->pcm.end(), p, p + length / 2);
    }
  }
};

// A sample callback registered for as long as the scope it is declared in:
// a stopped channel still prerolls and may call it again, so it is removed
// before the state it writes to (declared before it) goes away.
class ScopedDsp {
 public:
  ScopedDsp(ChannelHandle h, ZelvoDspProc proc, uintptr_t user) : h_(h), id_(Zelvo_ChannelSetDSP(h, proc, user)) {}
  ScopedDsp(ChannelHandle h, Collector *collector) : ScopedDsp(h, Collector::Proc, uintptr_t(collector)) {}
  ~ScopedDsp() {
    if (id_) Zelvo_ChannelRemoveDSP(h_, id_);
  }
  ScopedDsp(const ScopedDsp &) = delete;
  ScopedDsp &operator=(const ScopedDsp &) = delete;
  uint32_t id() const { return id_; }

 private:
  ChannelHandle h_;
  uint32_t id_;
};

// The element's view of each processed buffer: its running time and size.
struct Timeline : zelvo::SampleObserver {
  std::mutex lock;
  std::vector<std::pair<GstClockTime, size_t>> buffers;
  int16_t peak = 0;  // of 16-bit samples
  bool sixteen_bit = false;
  void OnSamples(const zelvo::AudioFormat &, const uint8_t *data, size_t length, GstClockTime running_time) override {
    std::lock_guard<std::mutex> hold(lock);
    buffers.emplace_back(running_time, length);
    if (sixteen_bit)
      for (size_t i = 0; i + 1 < length; i += 2) {
        int16_t v;
        std::memcpy(&v, data + i, 2);
        peak = std::max<int16_t>(peak, int16_t(std::abs(int(v))));
      }
  }
};

class EffectsChannel : public zelvo::test::LibraryTest {
 protected:
  void TearDown() override {
    for (ChannelHandle h : wav_channels_) Zelvo_StreamFree(h);
    wav_channels_.clear();
    Zelvo_SetConfig(ZELVO_CONFIG_FLOAT_DSP, 0);
    LibraryTest::TearDown();
  }
  ChannelHandle OpenWav(const std::vector<float> &samples, bool as_float, uint32_t flags = 0) {
    const std::string path = ::testing::TempDir() + "effects_" + std::to_string(counter_++) + ".wav";
    WriteWav(path, samples, 2, as_float);
    const ChannelHandle h = Zelvo_StreamCreateFile(path.c_str(), 0, 0, flags);
    if (h) wav_channels_.push_back(h);
    return h;
  }
  static GstElement *EffectsElement(ChannelHandle h) {
    zelvo::Channel *c = zelvo::ChannelRegistry::Instance().Lookup(h);
    return c ? c->audio_effects.get() : nullptr;
  }
  // Plays until the collector holds `frames` frames (or 15 s pass).
  static bool PlayUntil(ChannelHandle h, Collector &collector, size_t frames) {
    if (Zelvo_ChannelPlay(h) != 1) return false;
    return zelvo::test::RunMainContextUntil([&] { return collector.Frames() >= frames; }, 15000);
  }

 private:
  std::vector<ChannelHandle> wav_channels_;
  int counter_ = 0;
};

TEST_F(EffectsChannel, EchoComesBackAfterEachSidesDelay) {
  std::vector<float> source(size_t(4 * kRate) * 2, 0.0f);
  const size_t impulse = size_t(2 * kRate);  // well past what prerolling already passed
  source[impulse * 2] = source[impulse * 2 + 1] = 0.8f;
  const ChannelHandle h = OpenWav(source, true);
  ASSERT_NE(h, 0u);
  const uint32_t echo = Zelvo_ChannelSetFX(h, ZELVO_FX_ECHO);
  ASSERT_EQ(echo, 324571u);
  const ZelvoFxEcho params{50, 0, 200, 300, 0};
  EXPECT_EQ(Zelvo_SetFXParameters(h, echo, &params), 1u);
  Collector collector;
  const ScopedDsp collecting(h, &collector);
  ASSERT_EQ(collecting.id(), 324187u);
  ASSERT_TRUE(PlayUntil(h, collector, size_t(3.8 * kRate)));
  Zelvo_ChannelStop(h);
  std::lock_guard<std::mutex> hold(collector.lock);
  const std::vector<float> &s = collector.samples;
  size_t dry = 0;
  while (dry < s.size() / 2 && s[dry * 2] < 0.3f) ++dry;
  ASSERT_LT(dry + Ms(300), s.size() / 2);
  EXPECT_FLOAT_EQ(s[dry * 2], 0.4f);
  EXPECT_FLOAT_EQ(s[(dry + Ms(200)) * 2], 0.4f);  // left: 200 ms later
  EXPECT_FLOAT_EQ(s[(dry + Ms(200)) * 2 + 1], 0.0f);
  EXPECT_FLOAT_EQ(s[(dry + Ms(300)) * 2 + 1], 0.4f);  // right: 300 ms later
}

// One effect on a known signal, measured from the callbacks over the last
// second collected.
TEST_F(EffectsChannel, EffectsChangeKnownSignalsAsTheirParametersSay) {
  struct Case {
    const char *name;
    int32_t type;
    std::vector<uint8_t> record;
    double amplitude;
    double expected_db;  // RMS of the left side over the last second
  };
  auto bytes = [](const auto &r) {
    std::vector<uint8_t> v(sizeof r);
    std::memcpy(v.data(), &r, sizeof r);
    return v;
  };
  const double sine_db = 20 * std::log10(0.5 / std::sqrt(2.0));
  const Case cases[] = {
      {"equaliser -15 dB at 1 kHz", ZELVO_FX_PARAMEQ, bytes(ZelvoFxParamEq{1000, 12, -15}), 0.5, sine_db - 15},
      // -6 dBFS: 14 dB over -20 dB, 4:1 keeps a quarter of it.
      {"compressor -20 dB 4:1", ZELVO_FX_COMPRESSOR, bytes(ZelvoFxCompressor{0, 10, 200, -20, 4, 4}), 0.5,
       sine_db - 10.5},
  };
  for (const Case &k : cases) {
    const ChannelHandle h = OpenWav(Sine(1000, k.amplitude, 3), true);
    ASSERT_NE(h, 0u);
    const uint32_t fx = Zelvo_ChannelSetFX(h, k.type);
    ASSERT_NE(fx, 0u) << k.name;
    Zelvo_SetFXParameters(h, fx, k.record.data());
    Collector collector;
    const ScopedDsp collecting(h, &collector);
    ASSERT_NE(collecting.id(), 0u);
    ASSERT_TRUE(PlayUntil(h, collector, size_t(2.0 * kRate))) << k.name;
    Zelvo_ChannelStop(h);
    std::lock_guard<std::mutex> hold(collector.lock);
    const size_t frames = collector.samples.size() / 2;
    EXPECT_NEAR(RmsDb(collector.samples, frames - Ms(1000), frames, 0), k.expected_db, 2.0) << k.name;
  }
}

TEST_F(EffectsChannel, ReverbTailFollowsTheReverbTimeAndVanishesAtTheMixFloor) {
  std::vector<float> source(size_t(4 * kRate) * 2, 0.0f);
  const size_t impulse = size_t(2 * kRate);
  source[impulse * 2] = source[impulse * 2 + 1] = 0.8f;
  for (const float mix : {0.0f, -96.0f}) {
    const ChannelHandle h = OpenWav(source, true);
    ASSERT_NE(h, 0u);
    const uint32_t fx = Zelvo_ChannelSetFX(h, ZELVO_FX_WAVES_REVERB);
    const ZelvoFxWavesReverb params{0, mix, 1000, 0.5f};
    Zelvo_SetFXParameters(h, fx, &params);
    Collector collector;
    const ScopedDsp collecting(h, &collector);
    ASSERT_NE(collecting.id(), 0u);
    ASSERT_TRUE(PlayUntil(h, collector, size_t(3.9 * kRate)));
    Zelvo_ChannelStop(h);
    std::lock_guard<std::mutex> hold(collector.lock);
    const std::vector<float> &s = collector.samples;
    size_t at = 0;
    while (at < s.size() / 2 && s[at * 2] < 0.3f) ++at;
    ASSERT_LT(at + Ms(800), s.size() / 2);
    const double early = RmsDb(s, at + Ms(200), at + Ms(300), 0);
    const double late = RmsDb(s, at + Ms(600), at + Ms(700), 0);
    if (mix == 0.0f) {
      EXPECT_NEAR(early - late, 24.0, 4.0);  // 60 dB per second over 400 ms
    } else {
      EXPECT_LT(early, -250.0);  // nothing at all after the impulse
    }
  }
}

// Chorus and flanger: 16-bit noise passes unchanged at wet/dry 0, and is
// changed at 50.
TEST_F(EffectsChannel, ChorusAndFlangerAreTransparentAtWetDryZero) {
  std::vector<float> noise(size_t(3 * kRate) * 2);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> value(-12000, 12000);
  for (float &s : noise) s = float(value(random)) / 32768.0f;
  for (int32_t type : {ZELVO_FX_CHORUS, ZELVO_FX_FLANGER}) {
    for (float wet : {0.0f, 50.0f}) {
      const ChannelHandle h = OpenWav(noise, false);
      ASSERT_NE(h, 0u);
      const uint32_t fx = Zelvo_ChannelSetFX(h, type);
      ZelvoFxChorus r;  // same layout as the flanger's record
      Zelvo_GetFXParameters(h, fx, &r);
      r.fWetDryMix = wet;
      Zelvo_SetFXParameters(h, fx, &r);
      Collector collector;
      collector.is_float = false;
      const ScopedDsp collecting(h, &collector);
      ASSERT_NE(collecting.id(), 0u);
      ASSERT_TRUE(PlayUntil(h, collector, size_t(1.0 * kRate)));
      Zelvo_ChannelStop(h);
      std::lock_guard<std::mutex> hold(collector.lock);
      // Where the collected samples start in the source: the first frame
      // of random noise matches in one place only.
      const std::vector<int16_t> &got = collector.pcm;
      size_t offset = 0, matching = 0;
      for (size_t f = 0; f + 1 < noise.size() / 2; ++f) {
        const auto at = [&](size_t i) { return int16_t(std::lround(noise[i] * 32768.0f)); };
        if (at(f * 2) != got[0] || at(f * 2 + 1) != got[1]) continue;
        offset = f;
        for (matching = 0; matching < got.size() && f * 2 + matching < noise.size(); ++matching)
          if (at(f * 2 + matching) != got[matching]) break;
        break;
      }
      if (wet == 0.0f)
        EXPECT_EQ(matching, got.size()) << type << " from frame " << offset;
      else
        EXPECT_LT(matching, got.size() / 2) << type;
    }
  }
}

// Tempo and pitch: frames per buffer against the span of time the buffers
// cover (their time stamps are kept), and the frequency that comes out.
TEST_F(EffectsChannel, TempoAndPitchThroughThePipeline) {
  const struct {
    ZelvoFxTempo record;
    double frames_ratio;
    double hz;
  } cases[] = {{{1.0f, 12.0f, 1.0f}, 1.0, 880.0}, {{2.0f, 0.0f, 1.0f}, 0.5, 440.0}};
  for (const auto &k : cases) {
    const ChannelHandle h = OpenWav(Sine(440, 0.5, 4), false);
    ASSERT_NE(h, 0u);
    const uint32_t fx = Zelvo_ChannelSetFX(h, ZELVO_FX_TEMPO);
    ASSERT_NE(fx, 0u);
    Zelvo_SetFXParameters(h, fx, &k.record);
    auto timeline = std::make_shared<Timeline>();
    zelvo::TimeMachineSetObserver(EffectsElement(h), timeline);
    Collector collector;
    collector.is_float = false;
    const ScopedDsp collecting(h, &collector);
    ASSERT_NE(collecting.id(), 0u);
    ASSERT_TRUE(zelvo::test::RunMainContextUntil(
        [&] {
          if (Zelvo_ChannelGetState(h) != ZELVO_STATE_PLAYING) Zelvo_ChannelPlay(h);
          std::lock_guard<std::mutex> hold(timeline->lock);
          return timeline->buffers.size() > 2 &&
                 timeline->buffers.back().first - timeline->buffers.front().first > 2500 * GST_MSECOND;
        },
        15000));
    Zelvo_ChannelStop(h);
    zelvo::TimeMachineSetObserver(EffectsElement(h), nullptr);
    // Frames of the later buffers over the time they span.
    std::lock_guard<std::mutex> hold(timeline->lock);
    const auto &b = timeline->buffers;
    const size_t from = b.size() / 2;
    size_t frames = 0;
    for (size_t i = from; i + 1 < b.size(); ++i) frames += b[i].second / 4;
    const double span = double(b.back().first - b[from].first) / GST_SECOND;
    EXPECT_NEAR(frames / (span * kRate), k.frames_ratio, 0.1) << k.record.tempo;
    std::lock_guard<std::mutex> hold_samples(collector.lock);
    const std::vector<int16_t> &s = collector.pcm;
    const size_t n = s.size() / 2;
    ASSERT_GT(n, size_t(kRate));
    size_t crossings = 0;
    for (size_t f = n - size_t(kRate) + 1; f < n; ++f)
      if ((s[(f - 1) * 2] < 0) != (s[f * 2] < 0)) ++crossings;
    EXPECT_NEAR(crossings / 2.0, k.hz, 20.0) << k.record.tempo;
  }
}

TEST_F(EffectsChannel, FloatCallbacksOnSixteenBitStereo) {
  Zelvo_SetConfig(ZELVO_CONFIG_FLOAT_DSP, 1);
  const ChannelHandle h = OpenWav(Sine(440, 0.5, 3), false);
  ASSERT_NE(h, 0u);
  auto timeline = std::make_shared<Timeline>();
  timeline->sixteen_bit = true;
  zelvo::TimeMachineSetObserver(EffectsElement(h), timeline);
  struct Check {
    std::atomic<int> calls{0}, bad{0};
  } check;
  const ScopedDsp checking(
      h,
      [](uint32_t, uint32_t, void *buffer, uint32_t length, uintptr_t user) {
        auto *c = reinterpret_cast<Check *>(user);
        auto *p = static_cast<float *>(buffer);
        if (length % 8 != 0) ++c->bad;
        for (uint32_t i = 0; i < length / 4; ++i) {
          if (!(std::fabs(p[i]) <= 0.51f)) ++c->bad;
          p[i] *= 0.5f;
        }
        ++c->calls;
      },
      uintptr_t(&check));
  ASSERT_NE(checking.id(), 0u);
  Zelvo_SetConfig(ZELVO_CONFIG_FLOAT_DSP, 0);  // the chain keeps the mode it was made with
  Collector collector;
  collector.is_float = true;
  const ScopedDsp collecting(h, &collector);
  ASSERT_NE(collecting.id(), 0u);
  ASSERT_TRUE(PlayUntil(h, collector, size_t(1.0 * kRate)));
  Zelvo_ChannelStop(h);
  zelvo::TimeMachineSetObserver(EffectsElement(h), nullptr);
  EXPECT_GT(check.calls.load(), 0);
  EXPECT_EQ(check.bad.load(), 0);
  {
    std::lock_guard<std::mutex> hold(timeline->lock);
    // The 16-bit samples that went on carry the halving: 0.25 of full scale.
    EXPECT_NEAR(timeline->peak, 8192, 30);
    // The callbacks got twice the bytes of each 16-bit buffer.
    std::lock_guard<std::mutex> hold_c(collector.lock);
    ASSERT_FALSE(collector.lengths.empty());
    EXPECT_EQ(collector.lengths.back(), timeline->buffers.back().second * 2);
  }
}

TEST_F(EffectsChannel, IdsAreCountedPerChannelAndRefusalsUseNone) {
  const ChannelHandle a = OpenWav(Sine(440, 0.5, 1), true);
  const ChannelHandle b = OpenWav(Sine(440, 0.5, 1), false);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_EQ(Zelvo_ChannelSetFX(a, 9), 0u);
  EXPECT_EQ(Zelvo_ChannelSetFX(a, 0), 0u);
  EXPECT_EQ(Zelvo_ChannelSetFX(a, ZELVO_FX_CHANNEL_MIX), 0u);  // float, not 16-bit
  EXPECT_EQ(Zelvo_ChannelSetFX(a, ZELVO_FX_ECHO), 324571u);
  EXPECT_EQ(Zelvo_ChannelSetFX(b, ZELVO_FX_CHANNEL_MIX), 324571u);
  EXPECT_EQ(Zelvo_ChannelSetFX(a, ZELVO_FX_WAVES_REVERB), 324572u);
  EXPECT_EQ(Zelvo_ChannelSetDSP(a, Collector::Proc, 0), 324187u);
  EXPECT_EQ(Zelvo_ChannelSetDSP(a, nullptr, 0), 0u);
  EXPECT_EQ(Zelvo_ChannelSetDSP(b, Collector::Proc, 0), 324187u);
  EXPECT_EQ(Zelvo_ChannelRemoveFX(a, 324571u), 1u);
  EXPECT_EQ(Zelvo_ChannelRemoveFX(a, 324571u), 0u);
  EXPECT_EQ(Zelvo_ChannelRemoveFX(a, 0), 0u);
  EXPECT_EQ(Zelvo_ChannelRemoveDSP(a, 324187u), 1u);
  EXPECT_EQ(Zelvo_ChannelRemoveDSP(a, 324187u), 0u);

  // A record out of range is refused whole; the call still answers 1.
  const ZelvoFxWavesReverb bad{0, 0, 1e9f, 0.5f};
  EXPECT_EQ(Zelvo_SetFXParameters(a, 324572u, &bad), 1u);
  ZelvoFxWavesReverb now{};
  EXPECT_EQ(Zelvo_GetFXParameters(a, 324572u, &now), 1u);
  EXPECT_EQ(now.fReverbTime, 1000.0f);
  EXPECT_EQ(Zelvo_SetFXParameters(a, 4242u, &bad), 1u);  // no such effect
  EXPECT_EQ(Zelvo_SetFXParameters(a, 324572u, nullptr), 1u);

  const ChannelHandle gone = 1;
  EXPECT_EQ(Zelvo_ChannelSetFX(gone, ZELVO_FX_ECHO), 0u);
  EXPECT_EQ(Zelvo_ChannelRemoveFX(gone, 324571u), 0u);
  EXPECT_EQ(Zelvo_SetFXParameters(gone, 324571u, &bad), 0u);
  EXPECT_EQ(Zelvo_GetFXParameters(gone, 324571u, &now), 0u);
  EXPECT_EQ(Zelvo_ChannelSetDSP(gone, Collector::Proc, 0), 0u);
  EXPECT_EQ(Zelvo_ChannelRemoveDSP(gone, 324187u), 0u);
}

// Created without the element, or without audio (the element is removed
// when nothing connects to it).
TEST_F(EffectsChannel, WithoutEffectsElementEverythingAnswersZero) {
  const ChannelHandle channels[] = {OpenWav(Sine(440, 0.5, 1), true, ZELVO_NO_AUDIO_EFFECTS), Open("video_only.mp4")};
  for (ChannelHandle h : channels) {
    ASSERT_NE(h, 0u);
    EXPECT_EQ(Zelvo_ChannelSetFX(h, ZELVO_FX_ECHO), 0u);
    EXPECT_EQ(Zelvo_ChannelRemoveFX(h, 324571u), 0u);
    EXPECT_EQ(Zelvo_ChannelSetDSP(h, Collector::Proc, 0), 0u);
    EXPECT_EQ(Zelvo_ChannelRemoveDSP(h, 324187u), 0u);
    ZelvoFxEcho r{};
    EXPECT_EQ(Zelvo_SetFXParameters(h, 324571u, &r), 1u);
    EXPECT_EQ(Zelvo_GetFXParameters(h, 324571u, &r), 1u);
  }
}

// Two threads add and remove effects and callbacks as fast as they can
// while the channel plays. No removed callback is ever called again, the
// buffers keep flowing without a gap, and nothing deadlocks.
TEST_F(EffectsChannel, LiveEditingUnderLoad) {
  const ChannelHandle h = OpenWav(Sine(440, 0.3, 12), true);
  ASSERT_NE(h, 0u);
  auto timeline = std::make_shared<Timeline>();
  zelvo::TimeMachineSetObserver(EffectsElement(h), timeline);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(zelvo::test::RunMainContextUntil(
      [&] {
        std::lock_guard<std::mutex> hold(timeline->lock);
        return timeline->buffers.size() > 5;
      },
      10000));

  struct Slot {
    std::atomic<bool> removed{false};
    std::atomic<int> late_calls{0};
  };
  // Three seconds of editing, at most this many rounds each.
  static constexpr int kRounds = 4000;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::vector<Slot> slots(kRounds);
  std::atomic<bool> effects_done{false}, callbacks_done{false};
  std::thread effects([&] {
    const int32_t types[] = {ZELVO_FX_WAVES_REVERB, ZELVO_FX_PARAMEQ, ZELVO_FX_CHORUS,
                             ZELVO_FX_COMPRESSOR,   ZELVO_FX_ECHO,    ZELVO_FX_FLANGER};
    std::vector<uint32_t> live;
    for (int i = 0; i < kRounds && std::chrono::steady_clock::now() < deadline; ++i) {
      if (const uint32_t fx = Zelvo_ChannelSetFX(h, types[i % 6])) live.push_back(fx);
      // An echo record, in a block as large as any record: the other types
      // read their own fields from it, mostly out of range and refused.
      const ZelvoFxEcho echo{50, 30, float(10 + i % 100), 20, i & 1};
      uint8_t record[32] = {};
      std::memcpy(record, &echo, sizeof echo);
      if (!live.empty()) Zelvo_SetFXParameters(h, live.back(), record);
      if (live.size() > 3) {
        EXPECT_EQ(Zelvo_ChannelRemoveFX(h, live.front()), 1u);
        live.erase(live.begin());
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (uint32_t fx : live) Zelvo_ChannelRemoveFX(h, fx);
    effects_done = true;
  });
  std::thread callbacks([&] {
    for (int i = 0; i < kRounds && std::chrono::steady_clock::now() < deadline; ++i) {
      const uint32_t id = Zelvo_ChannelSetDSP(
          h,
          [](uint32_t, uint32_t, void *, uint32_t, uintptr_t user) {
            auto *slot = reinterpret_cast<Slot *>(user);
            if (slot->removed) ++slot->late_calls;
          },
          uintptr_t(&slots[size_t(i)]));
      std::this_thread::sleep_for(std::chrono::microseconds(300 + 200 * (i % 7)));
      EXPECT_EQ(Zelvo_ChannelRemoveDSP(h, id), 1u);
      slots[size_t(i)].removed = true;
    }
    callbacks_done = true;
  });
  const bool finished = zelvo::test::RunMainContextUntil([&] { return effects_done && callbacks_done; }, 60000);
  if (!finished) {
    ADD_FAILURE() << "editing the chain did not finish: deadlock";
    std::abort();  // the threads cannot be joined
  }
  effects.join();
  callbacks.join();
  zelvo::test::RunMainContextFor(200);
  Zelvo_ChannelStop(h);
  zelvo::TimeMachineSetObserver(EffectsElement(h), nullptr);
  for (const Slot &slot : slots) EXPECT_EQ(slot.late_calls.load(), 0);
  // Every buffer starts where the one before ended (within a millisecond):
  // the edits lost or delayed no audio in the stream.
  std::lock_guard<std::mutex> hold(timeline->lock);
  const auto &b = timeline->buffers;
  ASSERT_GT(b.size(), 10u);
  size_t gaps = 0;
  for (size_t i = 1; i < b.size(); ++i) {
    const GstClockTime expected = b[i - 1].first + gst_util_uint64_scale(b[i - 1].second / 8, GST_SECOND, kRate);
    if (b[i].first > expected + GST_MSECOND || b[i].first + GST_MSECOND < expected) ++gaps;
  }
  EXPECT_EQ(gaps, 0u);
}

}  // namespace
