// The effects on plain buffers, without a pipeline: what each one does to
// signals of known content, the published defaults, refusal of records out
// of range, the tempo queue bound, and the chain's ids, order and
// float-callback conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "audio/effect_chain.h"
#include "audio/effects/base_fx.h"
#include "audio/effects/tempo.h"
#include "audio/test_signals.h"
#include "zelvo.h"

namespace {

using zelvo::AudioFormat;
using zelvo::CBaseFX;
using zelvo::EffectChain;

using zelvo::test::kRate;
using zelvo::test::Ms;
using zelvo::test::RmsDb;
using zelvo::test::Sine;
// The fields read as rate, channels, bits and float flag. This is 32-bit float stereo, and the
// next constant is 16-bit integer stereo.
const AudioFormat kFloatStereo{kRate, 2, 32, true};
const AudioFormat kS16Stereo{kRate, 2, 16, false};

// Builds the effect and initialises it for the format. A failure in either step is recorded under
// the type number, and the pointer is returned anyway.
std::unique_ptr<CBaseFX> Effect(int32_t type, const AudioFormat &format = kFloatStereo) {
  std::unique_ptr<CBaseFX> fx = zelvo::MakeEffect(type);
  EXPECT_TRUE(fx && fx->Init(format)) << type;
  return fx;
}

// The record's address is passed untyped, so the record must be the one that belongs to the
// effect's type.
template <typename Record>
void Set(CBaseFX *fx, const Record &r) {
  fx->SetParameters(&r);
}

// Runs interleaved float frames through `fx` in blocks of 1024 frames, as
// a stream would come; returns the processed samples.
std::vector<float> Stream(CBaseFX *fx, std::vector<float> samples, int channels = 2) {
  // samples is taken by value, so the caller's input stays intact for later comparison. Process
  // works in place and returns the bytes it kept. Only that many floats of each block are copied
  // out, so an effect that keeps fewer frames shortens the result.
  const size_t block = 1024 * size_t(channels);
  std::vector<float> out;
  for (size_t at = 0; at < samples.size(); at += block) {
    const size_t n = std::min(block, samples.size() - at);
    const size_t kept = fx->Process(reinterpret_cast<uint8_t *>(samples.data() + at), n * sizeof(float));
    out.insert(out.end(), samples.begin() + long(at), samples.begin() + long(at + kept / sizeof(float)));
  }
  return out;
}

// The impulse is stereo, with value 1 on both channels at at_frame, which must lie inside the
// buffer.
std::vector<float> Impulse(double seconds, size_t at_frame) {
  std::vector<float> s(size_t(seconds * kRate) * 2, 0.0f);
  s[at_frame * 2] = s[at_frame * 2 + 1] = 1.0f;
  return s;
}

// Frame of the largest magnitude of channel `c` in [from, to).
size_t PeakFrame(const std::vector<float> &s, int c, size_t from, size_t to) {
  // The strict comparison keeps the earliest frame on ties. An empty range returns from.
  size_t best = from;
  for (size_t f = from; f < to; ++f)
    if (std::fabs(s[f * 2 + size_t(c)]) > std::fabs(s[best * 2 + size_t(c)])) best = f;
  return best;
}

// With wet/dry 50, feedback 50 and delays of 200/300 ms, the first repeats are at full echo level
// 0.5. The second repeats are at 0.25. With pan 0 each side repeats its own delay: left at 400 ms,
// right at 600 ms. With pan 1 both second repeats land at 500 ms, which is 200+300.
TEST(EffectsDsp, EchoRepeatsEachSideAfterItsOwnDelay) {
  struct Case {
    int32_t pan;
    size_t second_left, second_right;  // where the second repeat lands
  } cases[] = {{0, Ms(400), Ms(600)}, {1, Ms(500), Ms(500)}};
  for (const Case &k : cases) {
    auto fx = Effect(ZELVO_FX_ECHO);
    Set(fx.get(), ZelvoFxEcho{50, 50, 200, 300, k.pan});
    const std::vector<float> out = Stream(fx.get(), Impulse(0.8, 0));
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // the dry half
    // The search starts at frame 1 to skip the dry impulse at frame 0.
    EXPECT_EQ(PeakFrame(out, 0, 1, Ms(300)), Ms(200)) << k.pan;
    EXPECT_EQ(PeakFrame(out, 1, 1, Ms(400)), Ms(300)) << k.pan;
    EXPECT_FLOAT_EQ(out[Ms(200) * 2], 0.5f);
    EXPECT_NEAR(out[k.second_left * 2], 0.25f, 1e-6) << k.pan;
    EXPECT_NEAR(out[k.second_right * 2 + 1], 0.25f, 1e-6) << k.pan;
  }
}

// Integer PCM is little-endian. 8-bit is unsigned with silence at 0x80, so 0xC0 is half scale.
// Wider formats are signed, and a top byte of 0x40 is half scale. With feedback 0 and a 10 ms
// delay, the expected quarter scale is 0xA0 for 8-bit and 0x20 in the top byte otherwise.
TEST(EffectsDsp, EchoWorksOnEveryIntegerWidth) {
  for (int bits : {8, 16, 24, 32}) {
    const AudioFormat format{kRate, 1, bits, false};
    auto fx = Effect(ZELVO_FX_ECHO, format);
    Set(fx.get(), ZelvoFxEcho{50, 0, 10, 10, 0});
    const size_t bytes = size_t(bits / 8);
    std::vector<uint8_t> pcm(Ms(20) * bytes, bits == 8 ? 0x80 : 0);
    // A half-scale positive impulse at frame 0.
    if (bits == 8)
      pcm[0] = 0xC0;
    else
      pcm[bytes - 1] = 0x40;
    // Echo keeps the whole buffer, so Process must return the full byte count.
    ASSERT_EQ(fx->Process(pcm.data(), pcm.size()), pcm.size());
    const uint8_t *echo = pcm.data() + Ms(10) * bytes;
    // Half of the half-scale impulse comes back: a quarter of full scale.
    if (bits == 8)
      EXPECT_EQ(echo[0], 0xA0);
    else
      EXPECT_EQ(echo[bytes - 1], 0x20) << bits;
  }
}

// A −15 dB band at 1000 Hz should cut a 1000 Hz tone by about 15 dB. Only the second half-second
// is measured, after the filter has settled.
TEST(EffectsDsp, EqualiserCutsItsCentreByTheGain) {
  auto fx = Effect(ZELVO_FX_PARAMEQ);
  Set(fx.get(), ZelvoFxParamEq{1000, 12, -15});
  const std::vector<float> out = Stream(fx.get(), Sine(1000, 0.5, 1.0));
  const double loss = RmsDb(Sine(1000, 0.5, 1.0), Ms(500), Ms(1000)) - RmsDb(out, Ms(500), Ms(1000));
  EXPECT_NEAR(loss, 15.0, 2.0);
  // Two octaves away the band has little effect.
  auto far = Effect(ZELVO_FX_PARAMEQ);
  Set(far.get(), ZelvoFxParamEq{1000, 12, -15});
  const std::vector<float> high = Stream(far.get(), Sine(8000, 0.5, 1.0));
  EXPECT_LT(RmsDb(Sine(8000, 0.5, 1.0), Ms(500), Ms(1000)) - RmsDb(high, Ms(500), Ms(1000)), 3.0);
}

TEST(EffectsDsp, CompressorLowersByWhatTheRatioImplies) {
  auto fx = Effect(ZELVO_FX_COMPRESSOR);
  Set(fx.get(), ZelvoFxCompressor{0, 10, 200, -20, 4, 4});
  const std::vector<float> in = Sine(1000, 0.5, 1.5);  // peak -6 dBFS
  const std::vector<float> out = Stream(fx.get(), in);
  // Above -20 dB only a quarter of the 14 dB excess remains: 10.5 dB less.
  const double loss = RmsDb(in, Ms(1000), Ms(1500)) - RmsDb(out, Ms(1000), Ms(1500));
  EXPECT_NEAR(loss, 10.5, 1.5);
  // Below the threshold the signal passes (after the predelay).
  auto quiet = Effect(ZELVO_FX_COMPRESSOR);
  Set(quiet.get(), ZelvoFxCompressor{0, 10, 200, -20, 4, 4});
  const std::vector<float> soft = Sine(1000, 0.05, 1.0);
  EXPECT_NEAR(RmsDb(Stream(quiet.get(), soft), Ms(500), Ms(1000)), RmsDb(soft, Ms(500), Ms(1000)), 0.1);
}

// Expects 60 dB of decay per reverb time. Over the 400 ms between the windows that is 48, 24 and
// 12 dB for 500, 1000 and 2000 ms. A reverb mix of −96 must return the impulse bit for bit.
TEST(EffectsDsp, ReverbTailDecaysInTheReverbTime) {
  for (float time : {500.0f, 1000.0f, 2000.0f}) {
    auto fx = Effect(ZELVO_FX_WAVES_REVERB);
    Set(fx.get(), ZelvoFxWavesReverb{0, 0, time, 0.5f});
    const std::vector<float> out = Stream(fx.get(), Impulse(1.2, 0));
    // 60 dB per reverb time between two windows 400 ms apart.
    const double drop = RmsDb(out, Ms(200), Ms(300)) - RmsDb(out, Ms(600), Ms(700));
    EXPECT_NEAR(drop, 60.0 * 400.0 / time, 4.0) << time;
  }
  auto dry = Effect(ZELVO_FX_WAVES_REVERB);
  Set(dry.get(), ZelvoFxWavesReverb{0, -96, 1000, 0.5f});
  const std::vector<float> out = Stream(dry.get(), Impulse(0.5, 10));
  EXPECT_EQ(out, Impulse(0.5, 10));
}

// Starts from the effect's own defaults with only the wet/dry mix changed to 0, and expects
// bit-identical output. With the defaults, some sample must differ by more than 0.01.
TEST(EffectsDsp, ChorusAndFlangerPassTheInputAtWetDryZero) {
  for (int32_t type : {ZELVO_FX_CHORUS, ZELVO_FX_FLANGER}) {
    const std::vector<float> in = Sine(440, 0.5, 0.5);
    auto dry = Effect(type);
    ZelvoFxChorus r;  // the flanger record has the same layout
    dry->GetParameters(&r);
    r.fWetDryMix = 0;
    dry->SetParameters(&r);
    EXPECT_EQ(Stream(dry.get(), in), in) << type;
    auto wet = Effect(type);  // defaults: wet/dry 50
    const std::vector<float> out = Stream(wet.get(), in);
    double difference = 0;
    for (size_t i = 0; i < in.size(); ++i) difference = std::max(difference, double(std::fabs(out[i] - in[i])));
    EXPECT_GT(difference, 0.01) << type;
  }
}

// The copy is raw bytes, so records are compared byte for byte and float fields must match
// exactly.
template <typename Record>
std::vector<uint8_t> Bytes(const Record &r) {
  std::vector<uint8_t> v(sizeof r);
  std::memcpy(v.data(), &r, sizeof r);
  return v;
}

// Each type reports its published defaults, and refuses a record with one
// value out of range whole: the defaults stay.
TEST(EffectsDsp, DefaultsAndRefusedRecords) {
  struct Case {
    int32_t type;
    std::vector<uint8_t> defaults, bad;
  };
  // Each case pairs a type's default record with a record the effect should refuse.
  const Case cases[] = {
      {ZELVO_FX_WAVES_REVERB, Bytes(ZelvoFxWavesReverb{0, 0, 1000, 0.001f}),
       Bytes(ZelvoFxWavesReverb{0, -5, 5000, 0.5f})},
      {ZELVO_FX_PARAMEQ, Bytes(ZelvoFxParamEq{8000, 12, 0}), Bytes(ZelvoFxParamEq{1000, 12, -40})},
      {ZELVO_FX_CHORUS, Bytes(ZelvoFxChorus{50, 10, 25, 1.1f, 1, 16, 3}),
       Bytes(ZelvoFxChorus{50, 10, 25, 1, 1, 1e9f, 3})},
      {ZELVO_FX_COMPRESSOR, Bytes(ZelvoFxCompressor{0, 10, 200, -20, 3, 4}),
       Bytes(ZelvoFxCompressor{0, 10, 10, -20, 3, 4})},
      {ZELVO_FX_ECHO, Bytes(ZelvoFxEcho{50, 50, 500, 500, 0}), Bytes(ZelvoFxEcho{50, 50, 1e9f, 500, 0})},
      {ZELVO_FX_FLANGER, Bytes(ZelvoFxFlanger{50, 100, -50, 0.25f, 1, 2, 2}),
       Bytes(ZelvoFxFlanger{NAN, 100, -50, 1, 1, 2, 2})},
      {ZELVO_FX_TEMPO, Bytes(ZelvoFxTempo{1, 0, 1}), Bytes(ZelvoFxTempo{-1, 0, 1})},
  };
  for (const Case &k : cases) {
    auto fx = Effect(k.type);
    // The refused record is sent to a fresh effect, so reading back the defaults shows nothing
    // from it was applied.
    fx->SetParameters(k.bad.data());
    std::vector<uint8_t> now(k.defaults.size());
    fx->GetParameters(now.data());
    EXPECT_EQ(now, k.defaults) << "type " << k.type;
  }
}

// The record reads as tempo, pitch in semitones, and rate. At tempo 1 and pitch 0, input is
// expected back unchanged even with rate 1.5. Rate 0.05 should be raised to 0.1. Six-channel float
// input is also expected back unchanged, even at tempo 2.
TEST(EffectsDsp, TempoBypassRateFloorAndWideStreams) {
  auto fx = Effect(ZELVO_FX_TEMPO);
  Set(fx.get(), ZelvoFxTempo{1.0f, 0.0f, 1.5f});
  const std::vector<float> in = Sine(440, 0.5, 0.5);
  EXPECT_EQ(Stream(fx.get(), in), in);
  Set(fx.get(), ZelvoFxTempo{1.0f, 0.0f, 0.05f});
  ZelvoFxTempo r;
  fx->GetParameters(&r);
  EXPECT_FLOAT_EQ(r.rate, 0.1f);

  auto wide = Effect(ZELVO_FX_TEMPO, AudioFormat{kRate, 6, 32, true});
  Set(wide.get(), ZelvoFxTempo{2.0f, 0.0f, 1.0f});
  const std::vector<float> six = Sine(440, 0.5, 0.5, 6);
  EXPECT_EQ(Stream(wide.get(), six, 6), six);
}

// Zero crossings per second of channel 0.
double Frequency(const std::vector<float> &s, size_t from, size_t to) {
  // Counts sign changes of channel 0 between neighbouring frames. There are two per cycle, so 1760
  // changes over one second gives 880 Hz.
  size_t crossings = 0;
  for (size_t f = from + 1; f < to; ++f)
    if ((s[(f - 1) * 2] < 0) != (s[f * 2] < 0)) ++crossings;
  return double(crossings) / 2.0 / (double(to - from) / kRate);
}

// Pitch +12 with tempo 1 should double 440 Hz while the length stays within 0.25 s of the input.
TEST(EffectsDsp, PitchUpAnOctaveDoublesTheFrequencyAndKeepsTheLength) {
  auto fx = Effect(ZELVO_FX_TEMPO);
  Set(fx.get(), ZelvoFxTempo{1.0f, 12.0f, 1.0f});
  const std::vector<float> in = Sine(440, 0.5, 3.0);
  const std::vector<float> out = Stream(fx.get(), in);
  // Only SoundTouch's start-up latency is missing.
  EXPECT_GT(out.size(), in.size() - size_t(0.25 * kRate) * 2);
  // out.size()/2 is the frame count, so the window is the final second of output.
  EXPECT_NEAR(Frequency(out, out.size() / 2 - Ms(1000), out.size() / 2), 880.0, 10.0);
}

// Forty 4096-frame blocks carry one continuous 440 Hz sine, because the phase uses i·4096+f. Only
// the last 20 blocks are counted. Against their 20·4096·4 input bytes, tempo 2 should return about
// half.
TEST(EffectsDsp, TempoTwoHalvesTheFramesOfSixteenBitBuffers) {
  auto fx = Effect(ZELVO_FX_TEMPO, kS16Stereo);
  Set(fx.get(), ZelvoFxTempo{2.0f, 0.0f, 1.0f});
  std::vector<int16_t> block(4096 * 2);
  size_t out = 0;
  for (int i = 0; i < 40; ++i) {
    for (size_t f = 0; f < 4096; ++f)
      block[f * 2] = block[f * 2 + 1] =
          int16_t(8000 * std::sin(2 * std::numbers::pi * 440 * double(i * 4096 + f) / kRate));
    // block.size()*2 is 16384 bytes, since each int16 is two bytes.
    const size_t bytes = fx->Process(reinterpret_cast<uint8_t *>(block.data()), block.size() * 2);
    if (i >= 20) out += bytes;  // SoundTouch works in bursts: the mean of the later buffers
  }
  EXPECT_NEAR(double(out) / (20 * 4096 * 4), 0.5, 0.05);
}

// A slow tempo makes more than it takes in; the surplus waiting for later
// buffers stays at one second, and no buffer grows.
TEST(EffectsDsp, SlowTempoQueueIsBoundedToOneSecond) {
  // CTempo is used directly so that QueuedFrames can be read. At tempo 0.25 each 1024-frame block
  // yields about 4096 frames, but Process never returns more than it was given. The surplus waits
  // in the queue, which should never pass kRate frames, one second.
  zelvo::CTempo fx;
  ASSERT_TRUE(fx.Init(kFloatStereo));
  const ZelvoFxTempo slow{0.25f, 0.0f, 1.0f};
  fx.SetParameters(&slow);
  std::vector<float> block(1024 * 2);
  size_t peak = 0;
  for (int i = 0; i < 1000; ++i) {  // about 21 s of input
    for (size_t f = 0; f < 1024; ++f)
      block[f * 2] = block[f * 2 + 1] =
          float(0.5 * std::sin(2 * std::numbers::pi * 440 * double(i * 1024 + f) / kRate));
    // block.size()*4 is 8192 bytes, since each float is four bytes.
    EXPECT_LE(fx.Process(reinterpret_cast<uint8_t *>(block.data()), block.size() * 4), block.size() * 4);
    peak = std::max(peak, fx.QueuedFrames());
  }
  EXPECT_LE(peak, size_t(kRate));
  EXPECT_GT(peak, size_t(kRate) / 2);  // the queue did fill up to the bound
}

// The frame {100, −7} shows the modes. Mode 0 leaves it alone, 1 copies left to right, and 2
// copies right to left. Mode 5 is expected to act like 2. Init should refuse every format except
// 16-bit stereo.
TEST(EffectsDsp, ChannelMixCopiesOneSide) {
  const struct {
    int32_t mode;
    int16_t left, right;
  } cases[] = {{0, 100, -7}, {1, 100, 100}, {2, -7, -7}, {5, -7, -7}};
  for (const auto &k : cases) {
    auto fx = Effect(ZELVO_FX_CHANNEL_MIX, kS16Stereo);
    Set(fx.get(), ZelvoFxChannelMix{k.mode});
    int16_t frame[2] = {100, -7};
    EXPECT_EQ(fx->Process(reinterpret_cast<uint8_t *>(frame), 4), 4u);
    EXPECT_EQ(frame[0], k.left) << k.mode;
    EXPECT_EQ(frame[1], k.right) << k.mode;
  }
  for (const AudioFormat &other : {kFloatStereo, AudioFormat{kRate, 1, 16, false}, AudioFormat{kRate, 2, 24, false}})
    EXPECT_FALSE(zelvo::MakeEffect(ZELVO_FX_CHANNEL_MIX)->Init(other));
}

// --- the chain ---

struct Trace {
  // Callback ids in the order they were called.
  std::vector<uint32_t> calls;
  // Buffer lengths in bytes, as the callbacks received them.
  std::vector<uint32_t> lengths;
  // The first float of each buffer, as the callback saw it.
  std::vector<float> first_values;
};

// Matches the chain callback signature. A chain is expected to report channel 0. The buffer is
// read as float.
void Record(uint32_t id, uint32_t channel, void *buffer, uint32_t length, uintptr_t user) {
  auto *trace = reinterpret_cast<Trace *>(user);
  EXPECT_EQ(channel, 0u);
  trace->calls.push_back(id);
  trace->lengths.push_back(length);
  trace->first_values.push_back(*static_cast<float *>(buffer));
}

// Effect ids start at 324571, and callback ids start at 324187. A refused add, such as unknown
// type 9, channel mix on float, or a null callback, returns 0 and uses up no id. Removing an id a
// second time, or id 0, returns false. Callbacks run newest first.
TEST(EffectsChain, IdsOrderAndRemoval) {
  EffectChain chain(kFloatStereo, false);
  EXPECT_EQ(chain.AddEffect(9), 0u);
  const uint32_t echo = chain.AddEffect(ZELVO_FX_ECHO);
  const uint32_t eq = chain.AddEffect(ZELVO_FX_PARAMEQ);
  EXPECT_EQ(echo, 324571u);  // type 9 used up no id
  EXPECT_EQ(eq, 324572u);
  EXPECT_EQ(chain.AddEffect(ZELVO_FX_CHANNEL_MIX), 0u);  // not 16-bit stereo
  EXPECT_EQ(chain.AddEffect(ZELVO_FX_ECHO), 324573u);
  EXPECT_TRUE(chain.RemoveEffect(echo));
  EXPECT_FALSE(chain.RemoveEffect(echo));
  EXPECT_FALSE(chain.RemoveEffect(0));

  Trace trace;
  EXPECT_EQ(chain.AddCallback(nullptr, 0), 0u);
  const uint32_t first = chain.AddCallback(Record, uintptr_t(&trace));
  const uint32_t second = chain.AddCallback(Record, uintptr_t(&trace));
  EXPECT_EQ(first, 324187u);
  EXPECT_EQ(second, 324188u);
  std::vector<float> buffer(512, 0.25f);
  // 512 floats is 2048 bytes.
  chain.Process(reinterpret_cast<uint8_t *>(buffer.data()), buffer.size() * 4);
  EXPECT_EQ(trace.calls, (std::vector<uint32_t>{second, first}));  // newest first
  EXPECT_TRUE(chain.RemoveCallback(second));
  EXPECT_FALSE(chain.RemoveCallback(second));
  chain.Process(reinterpret_cast<uint8_t *>(buffer.data()), buffer.size() * 4);
  EXPECT_EQ(trace.calls.back(), first);
  EXPECT_EQ(trace.calls.size(), 3u);
}

// Effects run newest first. Echo (left 1 ms, right 2 ms) added before a
// left-to-right channel mix: the mix runs first, so the right side echoes
// the copied impulse after its own 2 ms.
TEST(EffectsChain, NewestEffectRunsFirst) {
  // The echo record is wet 100, feedback 0, 1 ms left and 2 ms right. The output is then only the
  // echo, copied at exactly half scale, 16384.
  EffectChain chain(kS16Stereo, false);
  const uint32_t echo = chain.AddEffect(ZELVO_FX_ECHO);
  const uint32_t mix = chain.AddEffect(ZELVO_FX_CHANNEL_MIX);
  const ZelvoFxEcho echo_params{100, 0, 1, 2, 0};
  chain.SetParameters(echo, &echo_params);
  const ZelvoFxChannelMix mix_params{ZELVO_CHANNEL_MIX_LEFT_TO_RIGHT};
  chain.SetParameters(mix, &mix_params);
  std::vector<int16_t> buffer(200 * 2, 0);
  buffer[0] = 16384;
  chain.Process(reinterpret_cast<uint8_t *>(buffer.data()), buffer.size() * 2);
  EXPECT_EQ(buffer[Ms(1) * 2], 16384);
  EXPECT_EQ(buffer[Ms(1) * 2 + 1], 0);  // echo first would have copied this one
  EXPECT_EQ(buffer[Ms(2) * 2 + 1], 16384);
}

TEST(EffectsChain, FloatCallbacksGetTwiceTheBytesOfSixteenBitStereo) {
  // The second argument asks for float callbacks. For 16-bit stereo they receive twice the bytes:
  // 4096 input bytes become 8192. −32768 converts to −1.0 and is halved to −0.5, which comes back
  // as −16384. Process still returns 4096 bytes in the original format.
  EffectChain chain(kS16Stereo, true);
  Trace trace;
  chain.AddCallback(Record, uintptr_t(&trace));
  chain.AddCallback(
      [](uint32_t, uint32_t, void *buffer, uint32_t length, uintptr_t) {
        auto *samples = static_cast<float *>(buffer);
        for (uint32_t i = 0; i < length / 4; ++i) {
          EXPECT_LE(std::fabs(samples[i]), 1.0f);
          samples[i] *= 0.5f;
        }
      },
      0);
  std::vector<int16_t> buffer(2048, -32768);
  EXPECT_EQ(chain.Process(reinterpret_cast<uint8_t *>(buffer.data()), 4096), 4096u);
  EXPECT_EQ(trace.lengths, std::vector<uint32_t>{8192});
  EXPECT_FLOAT_EQ(trace.first_values[0], -0.5f);  // after the newer callback halved it
  EXPECT_EQ(buffer[0], -16384);
  EXPECT_EQ(buffer[2047], -16384);
}

// A global, because a captureless lambda can be passed as a plain function pointer but cannot
// capture the chain.
EffectChain *g_chain = nullptr;

TEST(EffectsChain, EditsFromInsideACallbackAreRefusedNotDeadlocked) {
  EffectChain chain(kFloatStereo, false);
  g_chain = &chain;
  // Both start at 2, so reading 0 shows the calls ran and were refused. The callback is still
  // registered afterwards, and removing it from outside succeeds.
  static uint32_t removed = 2, added = 2;
  const uint32_t id = chain.AddCallback(
      [](uint32_t id, uint32_t, void *, uint32_t, uintptr_t) {
        removed = g_chain->RemoveCallback(id);
        added = g_chain->AddCallback(Record, 0);
      },
      0);
  float buffer[4] = {};
  chain.Process(reinterpret_cast<uint8_t *>(buffer), sizeof buffer);
  EXPECT_EQ(removed, 0u);
  EXPECT_EQ(added, 0u);
  EXPECT_TRUE(chain.RemoveCallback(id));
}

// After the switch to half rate, mono 32-bit float, the 1 ms delay is kept in time. It therefore
// lands Ms(1)/2 frames in, and with one channel the frame equals the index. The dry half, 0.5,
// stays at index 0.
TEST(EffectsChain, FormatChangeReachesTheEffects) {
  EffectChain chain(kS16Stereo, false);
  const uint32_t echo = chain.AddEffect(ZELVO_FX_ECHO);
  const ZelvoFxEcho params{50, 0, 1, 1, 0};
  chain.SetParameters(echo, &params);
  chain.FormatChanged(AudioFormat{kRate / 2, 1, 32, true});
  std::vector<float> buffer(100, 0.0f);
  buffer[0] = 1;
  chain.Process(reinterpret_cast<uint8_t *>(buffer.data()), buffer.size() * 4);
  EXPECT_EQ(buffer[0], 0.5f);
  EXPECT_EQ(buffer[Ms(1) / 2], 0.5f);  // 1 ms at the new rate, on the one channel
}

}  // namespace
