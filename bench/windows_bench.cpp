// Cost of extra video windows: CPU used while a clip plays in its main
// window only, and in the main window plus two extra windows (three
// pictures from one decoder), as a ratio.
//
//   zelvo_windows_bench <clip> [seconds] [renderer kind]
//
// Each measurement runs in a child process of its own, so that the figures
// do not share caches, threads or a GStreamer registry warm-up.
#include <X11/Xlib.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "zelvo.h"

namespace {

using zelvo::bench::CpuSeconds;
using zelvo::bench::InChild;
using zelvo::bench::MakeWindow;
using zelvo::bench::Pump;

constexpr int kWidth = 640, kHeight = 360;

// CPU seconds of playing `seconds` of the clip in `windows` windows.
double Measure(const std::string &clip, double seconds, uint32_t kind, int windows) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) _exit(4);
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
  Zelvo_Init(0);
  const ChannelHandle h = Zelvo_StreamCreateFile(clip.c_str(), 0, MakeWindow(display, kWidth, kHeight), 0);
  if (!h) {
    std::fprintf(stderr, "the library cannot open %s\n", clip.c_str());
    _exit(2);
  }
  for (int i = 1; i < windows; ++i)
    if (!Zelvo_ChannelAddWindow(h, MakeWindow(display, kWidth, kHeight, i * (kWidth + 10)))) _exit(6);
  Zelvo_ChannelPlay(h);
  Pump(0.5);  // the first frames and the threads of every branch
  const double c0 = CpuSeconds();
  Pump(seconds);
  const double used = CpuSeconds() - c0;
  Zelvo_StreamFree(h);
  Zelvo_Free();
  return used;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <clip> [seconds] [renderer kind]\n", argv[0]);
    return 2;
  }
  const std::string clip = argv[1];
  const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
  const uint32_t kind = argc > 3 ? uint32_t(std::atoi(argv[3])) : 1;
  const double one = InChild<double>([&] { return Measure(clip, seconds, kind, 1); });
  const double three = InChild<double>([&] { return Measure(clip, seconds, kind, 3); });
  std::printf("kind %u, %.1f s of playback: 1 window CPU %.2f s, 3 windows CPU %.2f s (%.2fx)\n", kind, seconds, one,
              three, three / one);
  return 0;
}
