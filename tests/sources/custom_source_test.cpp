// Channels over buffers the caller produces: audio stamped from its byte
// rate in exact 64-bit time, volume on its audio output, the end from the
// fill result or a stop position reaching the sync callback, seeks and
// rate changes told to the caller, RGB frames on screen the right way up,
// compressed audio and video through the platform's decoders, subtypes
// nothing describes refused at once, and freeing during a slow fill.
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"

namespace {

using zelvo::test::LibraryTest;
using zelvo::test::MediaPath;
using zelvo::test::ReadPixel;
using zelvo::test::RunMainContextFor;
using zelvo::test::RunMainContextUntil;
using zelvo::test::TestWindow;

constexpr ZelvoGuid kPcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr ZelvoGuid kMp3 = {0x00000055, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr ZelvoGuid kH264 = {0x34363248, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
constexpr ZelvoGuid kRgb32 = {0xE436EB7E, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
constexpr ZelvoGuid kUnknown = {0x12345678, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

constexpr ZelvoWaveFormatEx kCdAudio = {1, 2, 44100, 176400, 4, 16, 0};

// The caller of a custom source: a record, its format, and what the
// callbacks saw.
struct Producer {
  ZelvoWaveFormatEx wave = kCdAudio;
  ZelvoVideoInfoHeader video{};
  ZelvoCustomStream record{};
  int64_t length = 0;
  uint32_t fill_bytes = 17640;  // 100 ms of the CD format
  bool end_at_once = false;
  int64_t end_at = INT64_MAX;               // fills from this position on answer the end
  std::vector<std::vector<uint8_t>> units;  // compressed units, one per fill
  size_t next_unit = 0;
  std::vector<uint8_t> picture;  // one raw picture, copied by every fill

  std::mutex lock;
  std::vector<int64_t> positions;  // of every fill
  std::vector<int64_t> seeks;
  std::atomic<int> slow_ms{0};
  std::atomic<bool> in_fill{false};
  std::atomic<int> fills{0};
  std::atomic<int> closes{0};
  std::atomic<bool> fill_after_close{false};
  double phase = 0;

  explicit Producer(const ZelvoGuid &subtype, bool audio = true) {
    record.format_kind = audio ? ZELVO_CUSTOM_AUDIO : 0;
    record.format = audio ? static_cast<const void *>(&wave) : &video;
    record.subtype = subtype;
    record.close = [](uintptr_t u) { ++Of(u).closes; };
    record.duration = [](uintptr_t u) { return Of(u).length; };
    record.fill = Fill;
    record.seek = [](int64_t start, uintptr_t u) {
      std::lock_guard l(Of(u).lock);
      Of(u).seeks.push_back(start);
    };
    record.user = reinterpret_cast<uintptr_t>(this);
  }
  static Producer &Of(uintptr_t user) { return *reinterpret_cast<Producer *>(user); }

  static uint32_t Fill(void *buffer, uint32_t size, int64_t position, uintptr_t user) {
    Producer &p = Of(user);
    p.in_fill = true;
    if (p.closes) p.fill_after_close = true;
    ++p.fills;
    {
      std::lock_guard l(p.lock);
      p.positions.push_back(position);
    }
    if (const int ms = p.slow_ms) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    uint32_t n = 0;
    if (p.end_at_once || position >= p.end_at) {
      n = ZELVO_CUSTOM_END;
    } else if (!p.units.empty()) {
      if (p.next_unit == p.units.size()) {
        n = ZELVO_CUSTOM_END;
      } else {
        const std::vector<uint8_t> &unit = p.units[p.next_unit++];
        n = uint32_t(std::min<size_t>(unit.size(), size));
        std::memcpy(buffer, unit.data(), n);
      }
    } else if (!p.picture.empty()) {
      n = uint32_t(std::min<size_t>(p.picture.size(), size));
      std::memcpy(buffer, p.picture.data(), n);
    } else {
      // A 440 Hz sine on both channels.
      n = std::min(p.fill_bytes, size);
      auto *samples = static_cast<int16_t *>(buffer);
      for (uint32_t i = 0; i < n / 4; ++i) {
        const auto v = int16_t(8000 * std::sin(p.phase));
        samples[2 * i] = samples[2 * i + 1] = v;
        p.phase += 2 * M_PI * 440 / 44100;
      }
    }
    p.in_fill = false;
    return n;
  }

  std::vector<int64_t> Positions() {
    std::lock_guard l(lock);
    return positions;
  }
  std::vector<int64_t> Seeks() {
    std::lock_guard l(lock);
    return seeks;
  }
};

// The gain of the volume stage inside the channel's audio output.
double OutputVolume(ChannelHandle h) {
  auto *pipeline = static_cast<GstPipeline *>(Zelvo_GetGraph(h));
  GstElement *output = pipeline ? gst_bin_get_by_name(GST_BIN(pipeline), "Default Audio Device") : nullptr;
  if (!output) return -1.0;
  GstElement *stage = gst_bin_get_by_name(GST_BIN(output), "volume");
  gst_object_unref(output);
  if (!stage) return -1.0;
  gdouble volume = -1.0;
  g_object_get(stage, "volume", &volume, nullptr);
  gst_object_unref(stage);
  return volume;
}

std::atomic<int> g_ends{0};
void CountEnds(ChannelHandle, uint32_t type, uint32_t, uintptr_t) {
  if (type == ZELVO_SYNC_END) ++g_ends;
}

class CustomSource : public LibraryTest {
 protected:
  // The record must outlive its channel: the fixture keeps every producer
  // until after TearDown has freed the channels.
  Producer &Make(const ZelvoGuid &subtype, bool audio = true) {
    return *producers_.emplace_back(std::make_unique<Producer>(subtype, audio));
  }
  ChannelHandle Create(Producer &p, ZelvoWindow owner = 0, uint32_t flags = 0) {
    const ChannelHandle h = Zelvo_StreamCreateCustom(&p.record, owner, flags);
    if (h) mine_.push_back(h);
    return h;
  }
  void TearDown() override {
    for (ChannelHandle h : mine_) Zelvo_StreamFree(h);
    LibraryTest::TearDown();
  }
  bool PlaysToTheEnd(ChannelHandle h) {
    g_ends = 0;
    Zelvo_ChannelCallBackSync(h, CountEnds, 0);
    Zelvo_ChannelPlay(h);
    return RunMainContextUntil([] { return g_ends > 0; }, 15000);
  }

 private:
  std::vector<ChannelHandle> mine_;
  std::vector<std::unique_ptr<Producer>> producers_;
};

TEST_F(CustomSource, SinePlaysWithExactStampsAndItsVolumeWorks) {
  Producer &p = Make(kPcm);
  p.length = 300'000'000;  // 30 s
  const ChannelHandle h = Create(p);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS), 30.0);

  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.audio_channels, 2u);
  EXPECT_EQ(info.audio_sample_rate, 44100u);
  EXPECT_EQ(info.audio_bits_per_sample, 16u);

  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_VOLUME, 50.0f);
  EXPECT_NE(Zelvo_ErrorGetCode(), ZELVO_ERROR_NOAUDIO);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_VOLUME), 50.0f);
  EXPECT_LT(OutputVolume(h), 1.0);
  EXPECT_GT(OutputVolume(h), 0.0);

  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  RunMainContextFor(3000);
  const double played_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  const double position = Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  EXPECT_GT(position, 1500.0);
  EXPECT_LT(position, played_ms + 100);

  // Every fill of 17640 bytes lasts 100 ms to the unit, also past the 1.7 s
  // where single-precision times would start to round.
  const std::vector<int64_t> positions = p.Positions();
  ASSERT_GT(positions.size(), 18u);
  for (size_t i = 0; i < positions.size(); ++i) ASSERT_EQ(positions[i], int64_t(i) * 1'000'000) << i;
}

// Fills of a size that is no whole number of 100-ns units: each buffer
// starts where the bytes before it end, rounded down, so nothing drifts.
TEST_F(CustomSource, OddFillSizesDoNotDrift) {
  Producer &p = Make(kPcm);
  p.fill_bytes = 1000;  // 56689.3... units
  const ChannelHandle h = Create(p);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // Adding truncated buffer lengths would be a unit short after 3 fills.
  ASSERT_TRUE(RunMainContextUntil([&] { return p.Positions().size() > 30; }, 10000));
  const std::vector<int64_t> positions = p.Positions();
  for (size_t i = 0; i < positions.size(); ++i) ASSERT_EQ(positions[i], int64_t(i) * 1000 * 10'000'000 / 176400) << i;
}

// The end comes from the fill's answer, or from a stop position set by a
// seek; either way the sync callback hears of it.
TEST_F(CustomSource, TheEndReachesTheSyncCallback) {
  Producer &at_once = Make(kPcm);
  at_once.end_at_once = true;
  const ChannelHandle h1 = Create(at_once);
  ASSERT_NE(h1, 0u);
  EXPECT_TRUE(PlaysToTheEnd(h1));

  Producer &stopping = Make(kPcm);
  const ChannelHandle h2 = Create(stopping);
  ASSERT_NE(h2, 0u);
  auto *pipeline = static_cast<GstElement *>(Zelvo_GetGraph(h2));
  ASSERT_TRUE(gst_element_seek(pipeline, 1.0, GST_FORMAT_TIME,
                               GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET, 0,
                               GST_SEEK_TYPE_SET, 500 * GST_MSECOND));
  EXPECT_TRUE(PlaysToTheEnd(h2));
  const std::vector<int64_t> positions = stopping.Positions();
  ASSERT_FALSE(positions.empty());
  EXPECT_LE(positions.back(), 5'000'000);
}

// A looping channel starts over at its end: the caller is told the new
// start and is asked for the beginning again.
TEST_F(CustomSource, LoopingStartsTheCallerOver) {
  Producer &p = Make(kPcm);
  p.end_at = 3'000'000;  // 300 ms
  const ChannelHandle h = Create(p, 0, ZELVO_LOOP);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(RunMainContextUntil([&] { return p.Seeks().size() >= 2; }, 10000));
  EXPECT_EQ(p.Seeks()[0], 0);
  EXPECT_EQ(p.Seeks()[1], 0);
  const std::vector<int64_t> positions = p.Positions();
  EXPECT_GE(std::count(positions.begin(), positions.end(), 0), 3);
  EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 3'000'000);
}

TEST_F(CustomSource, SeeksAndRateChangesAreToldToTheCaller) {
  Producer &p = Make(kPcm);
  p.length = 100'000'000;
  const ChannelHandle h = Create(p);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelSetPosition(h, 5.0, ZELVO_POS_SECONDS), 1u);
  ASSERT_FALSE(p.Seeks().empty());
  EXPECT_EQ(p.Seeks().back(), 50'000'000);
  // The next fill starts where the caller was told.
  const std::vector<int64_t> after_seek = p.Positions();
  EXPECT_NE(std::find(after_seek.begin(), after_seek.end(), 50'000'000), after_seek.end());
  EXPECT_NEAR(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 5000.0, 1.0);

  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  RunMainContextFor(300);
  const size_t seeks = p.Seeks().size();
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_RATE, 2.0f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_RATE), 2.0f);
  ASSERT_EQ(p.Seeks().size(), seeks + 1);
  EXPECT_GE(p.Seeks().back(), 50'000'000);
  // Backwards the caller cannot produce: the rate stays.
  Zelvo_ChannelSetAttribute(h, ZELVO_ATTRIB_RATE, -1.0f);
  EXPECT_EQ(Zelvo_ChannelGetAttribute(h, ZELVO_ATTRIB_RATE), 2.0f);
}

// A bottom-up RGB32 picture (the first rows in memory are the bottom of the
// picture): red above, blue below, shown in the owner window.
TEST_F(CustomSource, Rgb32FramesShowInAWindowTheRightWayUp) {
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_VMR7_WINDOWED);
  TestWindow window(320, 240);
  ASSERT_TRUE(window.mapped());
  Producer &p = Make(kRgb32, false);
  p.video.AvgTimePerFrame = 400'000;  // 25 fps
  p.video.bmiHeader = {40, 160, 120, 1, 32, 0, 160 * 120 * 4, 0, 0, 0, 0};
  p.picture.resize(160 * 120 * 4);
  for (int row = 0; row < 120; ++row)
    for (int x = 0; x < 160; ++x) {
      uint8_t *pixel = &p.picture[(row * 160 + x) * 4];
      const bool bottom_half = row < 60;
      pixel[0] = bottom_half ? 255 : 0;  // blue
      pixel[1] = 0;
      pixel[2] = bottom_half ? 0 : 255;  // red
      pixel[3] = 0;
    }
  const ChannelHandle h = Create(p, window.id());
  ASSERT_NE(h, 0u);
  ZelvoChannelInfo info{};
  Zelvo_ChannelGetInfo(h, &info);
  EXPECT_EQ(info.video_width, 160);
  EXPECT_EQ(info.video_height, 120);
  EXPECT_FLOAT_EQ(info.frame_rate, 25.0f);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  bool shown = RunMainContextUntil(
      [&] {
        const zelvo::test::Rgb top = ReadPixel(window.id(), 160, 60), bottom = ReadPixel(window.id(), 160, 180);
        return top.r > 200 && top.b < 60 && bottom.b > 200 && bottom.r < 60;
      },
      10000);
  EXPECT_TRUE(shown);
}

TEST_F(CustomSource, VideoChannelOpensAfterAnAudioChannel) {
  Producer &audio = Make(kPcm);
  ASSERT_NE(Create(audio), 0u);
  Producer &video = Make(kRgb32, false);
  video.video.AvgTimePerFrame = 400'000;
  video.video.bmiHeader = {40, 64, -48, 1, 32, 0, 0, 0, 0, 0, 0};  // top-down
  video.picture.assign(64 * 48 * 4, 0x80);
  const ChannelHandle h = Create(video);
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  RunMainContextFor(500);
  EXPECT_GT(Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS), 200.0);
  // Video frames are stamped from the frame time: 40 ms apart.
  const std::vector<int64_t> positions = video.Positions();
  ASSERT_GT(positions.size(), 3u);
  EXPECT_EQ(positions[3], 1'200'000);
}

// The units a parser cuts a file's stream into: H.264 access units in
// byte-stream form, or MPEG audio frames.
std::vector<std::vector<uint8_t>> Units(const std::string &description) {
  std::vector<std::vector<uint8_t>> units;
  GstElement *pipeline = gst_parse_launch(description.c_str(), nullptr);
  if (!pipeline) return units;
  GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "units");
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  while (GstSample *sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 5 * GST_SECOND)) {
    GstMapInfo map;
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      units.emplace_back(map.data, map.data + map.size);
      gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(sink);
  gst_object_unref(pipeline);
  return units;
}

TEST_F(CustomSource, CompressedStreamsGoThroughThePlatformDecoders) {
  Producer &h264 = Make(kH264, false);
  h264.video.AvgTimePerFrame = 400'000;
  h264.video.bmiHeader = {40, 320, 240, 1, 24, 0x34363248, 0, 0, 0, 0, 0};
  h264.units = Units("filesrc location=\"" + MediaPath("clip.mp4") +
                     "\" ! qtdemux ! h264parse ! video/x-h264,stream-format=byte-stream,alignment=au ! "
                     "appsink name=units sync=false");
  ASSERT_EQ(h264.units.size(), 100u);
  const ChannelHandle video = Create(h264);
  ASSERT_NE(video, 0u);
  EXPECT_TRUE(PlaysToTheEnd(video));
  EXPECT_EQ(h264.next_unit, h264.units.size());
  EXPECT_GT(Zelvo_ChannelGetPosition(video, ZELVO_POS_MILLISECONDS), 3500.0);

  Producer &mp3 = Make(kMp3);
  mp3.wave = {0x55, 2, 44100, 16000, 1, 0, 0};  // 128 kbit/s
  mp3.units =
      Units("filesrc location=\"" + MediaPath("audio.mp3") + "\" ! mpegaudioparse ! appsink name=units sync=false");
  ASSERT_GT(mp3.units.size(), 50u);
  const ChannelHandle audio = Create(mp3);
  ASSERT_NE(audio, 0u);
  EXPECT_TRUE(PlaysToTheEnd(audio));
  EXPECT_EQ(mp3.next_unit, mp3.units.size());
}

// Formats nothing here describes fail creation at once, and the record is
// still closed once.
TEST_F(CustomSource, FormatsThatCannotBeDescribedFailAtOnce) {
  struct Case {
    const char *what;
    bool audio;
    ZelvoGuid subtype;
    ZelvoWaveFormatEx wave;
    ZelvoBitmapInfoHeader bitmap;
  };
  const Case cases[] = {
      {"unknown audio subtype", true, kUnknown, kCdAudio, {}},
      {"unknown video subtype", false, kUnknown, {}, {40, 64, 48, 1, 32, 0, 0, 0, 0, 0, 0}},
      {"audio without channels", true, kPcm, {1, 0, 44100, 0, 0, 16, 0}, {}},
      {"PCM of 12 bits", true, kPcm, {1, 2, 44100, 132300, 3, 12, 0}, {}},
      {"picture without width", false, kRgb32, {}, {40, 0, 48, 1, 32, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Producer p(c.subtype, c.audio);
    p.wave = c.wave;
    p.video.AvgTimePerFrame = 400'000;
    p.video.bmiHeader = c.bitmap;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Zelvo_StreamCreateCustom(&p.record, 0, 0), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(p.closes, 1);
    EXPECT_EQ(p.fills, 0);
  }
  EXPECT_EQ(Zelvo_StreamCreateCustom(nullptr, 0, 0), 0u);
}

// The streaming thread is inside a slow fill when the channel is freed: the
// free waits for it, then closes the record once; no fill follows.
TEST_F(CustomSource, FreeingDuringASlowFillIsSafe) {
  Producer &p = Make(kPcm);
  const ChannelHandle h = Zelvo_StreamCreateCustom(&p.record, 0, 0);
  ASSERT_NE(h, 0u);
  p.slow_ms = 300;
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  const int before = p.fills;
  ASSERT_TRUE(RunMainContextUntil([&] { return p.in_fill && p.fills > before; }, 20000));
  EXPECT_EQ(Zelvo_StreamFree(h), 1u);
  EXPECT_FALSE(p.in_fill);
  EXPECT_EQ(p.closes, 1);
  EXPECT_FALSE(p.fill_after_close);
}

}  // namespace
