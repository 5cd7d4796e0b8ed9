// Alternative streams of a medium: listing them with their kinds, names and
// selection, switching the audio language while playing, and the selected
// subtitle drawn on the picture. streams.mkv holds one video, three audio
// languages (English 440 Hz, French 660 Hz, German 880 Hz) and an English
// subtitle track that is not selected by default.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/class_registry.h"
#include "support/library_fixture.h"
#include "support/test_env.h"
#include "support/x11_pixels.h"

namespace {

using zelvo::test::RunMainContextUntil;

struct Listed {
  uint32_t kind;
  std::string name;
  uint32_t index;
  uint32_t enabled;
};

void Collect(uint32_t kind, const char *name, uint32_t index, uint32_t enabled, uintptr_t user) {
  reinterpret_cast<std::vector<Listed> *>(user)->push_back({kind, name ? name : "", index, enabled});
}

std::vector<Listed> List(ChannelHandle h) {
  std::vector<Listed> streams;
  const uint32_t calls = Zelvo_ChannelEnumerateStreams(h, Collect, reinterpret_cast<uintptr_t>(&streams));
  EXPECT_EQ(calls, streams.size());
  return streams;
}

class StreamSelection : public zelvo::test::LibraryTest {};

TEST_F(StreamSelection, ListsEveryStreamWithKindNameAndSelection) {
  const ChannelHandle h = Open("streams.mkv");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelStreamsCount(h), 5u);
  const std::vector<Listed> streams = List(h);
  ASSERT_EQ(streams.size(), 5u);
  const uint32_t kinds[] = {ZELVO_STREAM_VIDEO, ZELVO_STREAM_AUDIO, ZELVO_STREAM_AUDIO, ZELVO_STREAM_AUDIO,
                            ZELVO_STREAM_OTHER};
  const uint32_t enabled[] = {1, 1, 0, 0, 0};  // as the file marks them
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(streams[i].index, i);
    EXPECT_EQ(streams[i].kind, kinds[i]) << "stream " << i;
    EXPECT_EQ(streams[i].enabled, enabled[i]) << "stream " << i;
  }
  EXPECT_NE(streams[1].name.find("English"), std::string::npos) << streams[1].name;
  EXPECT_NE(streams[2].name.find("Français"), std::string::npos) << streams[2].name;
  EXPECT_NE(streams[3].name.find("Deutsch"), std::string::npos) << streams[3].name;
  EXPECT_NE(streams[4].name.find("English subtitles"), std::string::npos) << streams[4].name;

  ZelvoStreamInfo info{};
  ASSERT_EQ(Zelvo_ChannelGetStream(h, 2, &info), 1u);
  EXPECT_EQ(info.kind, uint32_t(ZELVO_STREAM_AUDIO));
  EXPECT_EQ(info.index, 2u);
  EXPECT_EQ(info.enabled, 0u);
  ASSERT_NE(info.name, nullptr);
  EXPECT_EQ(std::string(info.name), streams[2].name);
}

TEST_F(StreamSelection, Refusals) {
  const ChannelHandle h = Open("streams.mkv");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(Zelvo_ChannelGetStream(h, 0, nullptr), 0u);
  EXPECT_EQ(Zelvo_ChannelEnableStream(h, 5), 0u) << "index equal to the count";
  EXPECT_EQ(Zelvo_ChannelEnumerateStreams(h, nullptr, 0), 0u);
  // Index not describable: reported to the user, the record untouched.
  ZelvoStreamInfo info{};
  info.index = 77;
  EXPECT_EQ(Zelvo_ChannelGetStream(h, 5, &info), 1u);
  EXPECT_EQ(info.index, 77u);
  EXPECT_EQ(Zelvo_ChannelStreamsCount(1), 0u);
  EXPECT_EQ(Zelvo_ErrorGetCode(), uint32_t(ZELVO_ERROR_HANDLE));

  // No stream selection: a plain file (one stream of each kind, nothing to
  // choose), and a graph built from a source filter.
  const std::string clip = zelvo::test::MediaPath("clip.mp4");
  const std::string filesrc = zelvo::platform::FormatClassId(zelvo::platform::ClassIdOfFactory("filesrc"));
  const ChannelHandle filter = Zelvo_StreamCreateFilter(clip.c_str(), filesrc.c_str(), 0, 0);
  ASSERT_NE(filter, 0u);
  for (ChannelHandle none : {Open("clip.mp4"), filter}) {
    ASSERT_NE(none, 0u);
    EXPECT_EQ(Zelvo_ChannelStreamsCount(none), 0u);
    EXPECT_EQ(Zelvo_ChannelGetStream(none, 0, &info), 0u);
    EXPECT_EQ(Zelvo_ChannelEnumerateStreams(none, Collect, 0), 0u);
    EXPECT_EQ(Zelvo_ChannelEnableStream(none, 0), 0u);
  }
  Zelvo_StreamFree(filter);
}

// The tone of the audio the effects filter passes on, from the zero
// crossings of the first channel of each buffer (32-bit float, stereo,
// 48 kHz).
struct ToneMeter {
  std::atomic<double> frequency{0};
  std::atomic<int> buffers{0};
};

void MeasureTone(uint32_t, uint32_t, void *buffer, uint32_t length, uintptr_t user) {
  auto *meter = reinterpret_cast<ToneMeter *>(user);
  const auto *samples = static_cast<const float *>(buffer);
  const size_t frames = length / (2 * sizeof(float));
  if (frames < 256) return;
  int crossings = 0;
  for (size_t i = 1; i < frames; ++i)
    if ((samples[2 * i] >= 0) != (samples[2 * (i - 1)] >= 0)) ++crossings;
  meter->frequency = crossings / 2.0 * 48000.0 / double(frames);
  ++meter->buffers;
}

bool Near(double frequency, double tone) { return std::abs(frequency - tone) < 40; }

TEST_F(StreamSelection, SwitchingLanguageWhilePlayingKeepsThePosition) {
  Zelvo_SetConfig(ZELVO_CONFIG_FLOAT_DSP, 1);
  const ChannelHandle h = Open("streams.mkv");
  Zelvo_SetConfig(ZELVO_CONFIG_FLOAT_DSP, 0);
  ASSERT_NE(h, 0u);
  ToneMeter meter;
  const uint32_t dsp = Zelvo_ChannelSetDSP(h, MeasureTone, reinterpret_cast<uintptr_t>(&meter));
  ASSERT_NE(dsp, 0u);
  // The meter lives on this stack: the callback goes before the test ends.
  struct Unregister {
    ChannelHandle h;
    uint32_t id;
    ~Unregister() { Zelvo_ChannelRemoveDSP(h, id); }
  } unregister{h, dsp};
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  ASSERT_TRUE(RunMainContextUntil([&] { return Zelvo_ChannelGetPosition(h, 2) >= 1500.0; }, 5000));
  EXPECT_TRUE(Near(meter.frequency, 440)) << meter.frequency;

  const double before = Zelvo_ChannelGetPosition(h, 2);
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(Zelvo_ChannelEnableStream(h, 3), 1u);
  ASSERT_TRUE(RunMainContextUntil([&] { return Near(meter.frequency, 880); }, 3000))
      << "still " << meter.frequency << " Hz";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
  // Reported, not asserted: the switching time is a benchmark figure.
  std::printf("new language after %lld ms\n", static_cast<long long>(took.count()));
  const double after = Zelvo_ChannelGetPosition(h, 2);
  EXPECT_GE(after, before) << "the position went back";
  EXPECT_LT(after, before + 1000) << "the position jumped";
  EXPECT_EQ(Zelvo_ChannelGetState(h), uint32_t(ZELVO_STATE_PLAYING));

  const std::vector<Listed> streams = List(h);
  ASSERT_EQ(streams.size(), 5u);
  EXPECT_EQ(streams[0].enabled, 1u);
  EXPECT_EQ(streams[1].enabled, 0u);
  EXPECT_EQ(streams[2].enabled, 0u);
  EXPECT_EQ(streams[3].enabled, 1u);
}

// Bright pixels in the lower half of the dark-blue picture: the subtitle.
int BrightPixels(uintptr_t window) {
  int bright = 0;
  for (const zelvo::test::Rgb &p : zelvo::test::ReadRegion(window, 0, 120, 320, 120))
    if (p.r > 160 && p.g > 160 && p.b > 160) ++bright;
  return bright;
}

class SubtitleDrawing : public zelvo::test::LibraryTest, public ::testing::WithParamInterface<uint32_t> {
  uint32_t RendererKind() const override { return GetParam(); }
};

TEST_P(SubtitleDrawing, SelectedSubtitleAppearsOnThePicture) {
  zelvo::test::TestWindow owner(320, 240);
  ASSERT_TRUE(owner.mapped());
  const ChannelHandle h = Open("streams.mkv", 0, owner.id());
  ASSERT_NE(h, 0u);
  ASSERT_EQ(Zelvo_ChannelPlay(h), 1u);
  // The picture is on screen (dark blue in the middle) and stays without
  // subtitles for over a second of cues.
  ASSERT_TRUE(RunMainContextUntil(
      [&] {
        const zelvo::test::Rgb p = zelvo::test::ReadPixel(owner.id(), 160, 60);
        return p.b > 40 && p.r < 30 && p.g < 30;
      },
      5000))
      << "the picture is shown";
  for (int i = 0; i < 6; ++i) {
    zelvo::test::RunMainContextFor(200);
    EXPECT_EQ(BrightPixels(owner.id()), 0) << "no subtitle selected, none drawn";
  }

  ASSERT_EQ(Zelvo_ChannelEnableStream(h, 4), 1u);
  EXPECT_TRUE(RunMainContextUntil([&] { return BrightPixels(owner.id()) > 50; }, 5000))
      << "the selected subtitle is drawn";
  ZelvoStreamInfo info{};
  ASSERT_EQ(Zelvo_ChannelGetStream(h, 4, &info), 1u);
  EXPECT_EQ(info.enabled, 1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SubtitleDrawing,
                         ::testing::Values(ZELVO_RENDERER_VMR7_WINDOWED, ZELVO_RENDERER_VMR9_WINDOWED,
                                           ZELVO_RENDERER_VMR7_WINDOWLESS, ZELVO_RENDERER_VMR9_WINDOWLESS,
                                           ZELVO_RENDERER_EVR));

}  // namespace
