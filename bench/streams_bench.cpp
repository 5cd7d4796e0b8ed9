// Costs of frame processing and of switching the audio language.
//
//   zelvo_streams_bench <media dir> [seconds]
//
// 1. CPU used while playing the 1080p clip (hd1080.mp4) for `seconds`
//    (default 6) through the null renderer: without the video processor,
//    with it and no callback, and with one callback that does nothing.
//    Each run is a child process of its own; three rounds, medians, and
//    the ratios to the run without the processor (target: 1.05 or less for
//    the no-op callback).
// 2. Time from Zelvo_ChannelEnableStream to the new language's tone in the
//    samples leaving the effects filter (the last stage before the audio
//    output), on streams.mkv (English 440 Hz, French 660 Hz, German
//    880 Hz): twelve switches while playing, median and worst, and the
//    median's ratio to the 200 ms target.
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "zelvo.h"

namespace {

using zelvo::bench::CpuSeconds;
using zelvo::bench::InChild;
using zelvo::bench::Median;
using zelvo::bench::NowMs;
using zelvo::bench::Pump;

enum class Processing { Off, NoCallback, NoOpCallback };

void NoOp(uint32_t, uint32_t, void *, uint32_t, uint32_t, uint32_t, uint32_t, uintptr_t) {}

struct Cpu {
  double seconds = 0;
};

Cpu PlayCpu(const std::string &clip, Processing processing, double seconds) {
  Zelvo_Init(0);
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
  const uint32_t flags = processing == Processing::Off ? 0 : ZELVO_VIDEO_PROCESSING;
  const ChannelHandle h = Zelvo_StreamCreateFile(clip.c_str(), 0, 0, flags);
  if (!h) std::exit(2);
  if (processing == Processing::NoOpCallback && !Zelvo_ChannelSetDVP(h, NoOp, 0)) std::exit(2);
  const double before = CpuSeconds();
  Zelvo_ChannelPlay(h);
  Pump(seconds);
  const double used = CpuSeconds() - before;
  Zelvo_StreamFree(h);
  Zelvo_Free();
  return {used};
}

// The tone of the audio leaving the effects filter (32-bit float stereo,
// 48 kHz), from the zero crossings of each buffer's first channel.
std::atomic<double> g_frequency{0};

void MeasureTone(uint32_t, uint32_t, void *buffer, uint32_t length, uintptr_t) {
  const auto *samples = static_cast<const float *>(buffer);
  const size_t frames = length / (2 * sizeof(float));
  if (frames < 256) return;
  int crossings = 0;
  for (size_t i = 1; i < frames; ++i)
    if ((samples[2 * i] >= 0) != (samples[2 * (i - 1)] >= 0)) ++crossings;
  g_frequency = crossings / 2.0 * 48000.0 / double(frames);
}

std::vector<double> SwitchTimes(const std::string &clip) {
  Zelvo_Init(0);
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
  Zelvo_SetConfig(ZELVO_CONFIG_FLOAT_DSP, 1);
  const struct {
    uint32_t index;
    double tone;
  } languages[] = {{2, 660}, {3, 880}, {1, 440}};
  std::vector<double> times;
  for (int round = 0; round < 3; ++round) {
    const ChannelHandle h = Zelvo_StreamCreateFile(clip.c_str(), 0, 0, 0);
    if (!h || !Zelvo_ChannelSetDSP(h, MeasureTone, 0)) std::exit(2);
    Zelvo_ChannelPlay(h);
    Pump(0.8);
    for (int i = 0; i < 4; ++i) {
      const auto &next = languages[(round + i) % 3];
      const double asked = NowMs();
      if (!Zelvo_ChannelEnableStream(h, next.index)) std::exit(2);
      while (std::abs(g_frequency - next.tone) >= 40 && NowMs() - asked < 3000)
        g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
      times.push_back(NowMs() - asked);
      Pump(0.6);
    }
    Zelvo_StreamFree(h);
  }
  Zelvo_Free();
  return times;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <media dir> [seconds]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
  const std::string hd = dir + "/hd1080.mp4", streams = dir + "/streams.mkv";

  std::vector<double> cpu[3];
  for (int round = 0; round < 3; ++round)
    for (int p = 0; p < 3; ++p)
      cpu[p].push_back(InChild<Cpu>([&] { return PlayCpu(hd, Processing(p), seconds); }).seconds);
  const double base = Median(cpu[0]);
  const char *names[] = {"no video processor", "processor, no callback", "processor, one no-op callback"};
  std::printf("1080p playback, %.0f s, CPU seconds (median of 3), ratio to no processor\n", seconds);
  for (int p = 0; p < 3; ++p) std::printf("  %-32s %6.2f  %5.3fx\n", names[p], Median(cpu[p]), Median(cpu[p]) / base);

  struct Switches {
    double times[12];
  };
  const Switches s = InChild<Switches>([&] {
    Switches r{};
    std::vector<double> t = SwitchTimes(streams);
    std::copy_n(t.begin(), std::min<size_t>(t.size(), 12), r.times);
    return r;
  });
  std::vector<double> times(s.times, s.times + 12);
  const double median = Median(times);
  std::printf("language switch to the new tone, ms: median %.0f, worst %.0f; median / 200 ms target %.2fx\n", median,
              *std::max_element(times.begin(), times.end()), median / 200.0);
  return 0;
}
