// Cost of opening and playing a clip through the library, compared with a
// bare GStreamer pipeline that decodes and shows the same clip the same way:
// software X11 output scaled to the window for the software renderer kind,
// GL output for the GL kinds, audio to the sound server in both.
//
//   zelvo_play_bench <clip> [seconds] [renderer kinds...]
//
// Each measurement runs in a child process of its own so that the figures
// do not share caches, threads or a GStreamer registry warm-up. Prints, for
// each library renderer kind, open-to-first-frame time and CPU seconds used
// while playing, with their ratios to the bare pipeline.
#include <X11/Xlib.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "zelvo.h"

namespace {

using zelvo::bench::CpuSeconds;
using zelvo::bench::InChild;
using zelvo::bench::MakeWindow;
using zelvo::bench::NowMs;
using zelvo::bench::Pump;

constexpr int kWidth = 960, kHeight = 540;

struct Figures {
  double open_ms = 0;
  double cpu_s = 0;
};

// Open (until the first frame is on screen, i.e. the graph has prerolled),
// then play for `seconds` and count the CPU time spent playing.
Figures MeasureLibrary(const std::string &clip, double seconds, uint32_t kind, Window window) {
  Figures f;
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
  Zelvo_Init(window);
  const double t0 = NowMs();
  const ChannelHandle h = Zelvo_StreamCreateFile(clip.c_str(), 0, window, 0);
  f.open_ms = NowMs() - t0;
  if (!h) {
    std::fprintf(stderr, "the library cannot open %s\n", clip.c_str());
    std::exit(2);
  }
  if (Zelvo_GetConfig(ZELVO_CONFIG_VIDEO_RENDERER) != kind)
    std::fprintf(stderr, "kind %u fell back to kind %u\n", kind, Zelvo_GetConfig(ZELVO_CONFIG_VIDEO_RENDERER));
  const double c0 = CpuSeconds();
  Zelvo_ChannelPlay(h);
  Pump(seconds);
  f.cpu_s = CpuSeconds() - c0;
  Zelvo_StreamFree(h);
  Zelvo_Free();
  return f;
}

// The bare pipeline's video output: software scaling into an X image for
// kind 1, GL for the others.
std::string BareVideoOutput(uint32_t kind) {
  if (kind == 1)
    return "videoconvertscale ! video/x-raw,width=" + std::to_string(kWidth) + ",height=" + std::to_string(kHeight) +
           " ! ximagesink name=v";
  return "glimagesink name=v";
}

Figures MeasureBare(const std::string &clip, double seconds, uint32_t kind, Window window) {
  Figures f;
  gst_init(nullptr, nullptr);
  const double t0 = NowMs();
  gchar *description = g_strdup_printf(
      "filesrc location=\"%s\" ! decodebin name=d d. ! %s "
      "d. ! audioconvert ! audioresample ! volume ! autoaudiosink",
      clip.c_str(), BareVideoOutput(kind).c_str());
  GstElement *pipeline = gst_parse_launch(description, nullptr);
  g_free(description);
  GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "v");
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), window);
  gst_object_unref(sink);
  gst_element_set_state(pipeline, GST_STATE_PAUSED);
  gst_element_get_state(pipeline, nullptr, nullptr, 20 * GST_SECOND);
  f.open_ms = NowMs() - t0;
  const double c0 = CpuSeconds();
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  Pump(seconds);
  f.cpu_s = CpuSeconds() - c0;
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return f;
}

// Runs one measurement in a child process: the library with renderer
// `kind`, or the bare pipeline that matches that kind.
Figures MeasureInChild(const std::string &clip, double seconds, uint32_t kind, bool bare) {
  return InChild<Figures>([&] {
    Display *display = XOpenDisplay(nullptr);
    if (!display) _exit(4);
    const Window window = MakeWindow(display, kWidth, kHeight);
    return bare ? MeasureBare(clip, seconds, kind, window) : MeasureLibrary(clip, seconds, kind, window);
  });
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <clip> [seconds] [renderer kinds...]\n", argv[0]);
    return 2;
  }
  const std::string clip = argv[1];
  const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
  std::vector<uint32_t> kinds;
  for (int i = 3; i < argc; ++i) kinds.push_back(uint32_t(std::atoi(argv[i])));
  if (kinds.empty()) kinds = {1, 4};

  for (uint32_t kind : kinds) {
    const Figures bare = MeasureInChild(clip, seconds, kind, true);
    const Figures lib = MeasureInChild(clip, seconds, kind, false);
    std::printf(
        "kind %u: bare open %.0f ms, CPU %.2f s; library open %.0f ms (%.2fx), CPU %.2f s (%.2fx) over %.1f s\n", kind,
        bare.open_ms, bare.cpu_s, lib.open_ms, lib.open_ms / bare.open_ms, lib.cpu_s, lib.cpu_s / bare.cpu_s, seconds);
  }
  return 0;
}
