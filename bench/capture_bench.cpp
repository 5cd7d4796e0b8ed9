// Cost of a camera preview through the library, compared with a bare
// GStreamer pipeline showing the same camera the same way: the test
// camera's 640 x 480, 30 fps picture in a 640 x 480 X window, software
// output (renderer kind 1) against
//
//   videotestsrc is-live=true pattern=smpte100
//     ! video/x-raw,format=I420,width=640,height=480,framerate=30/1
//     ! videoconvert ! ximagesink
//
// and against the same pipeline with a tee and a queue in front of the
// sink ("bare+tee"), the shape a preview that takes extra windows at once
// has. Prints the time from asking for the preview to its first frame
// reaching the X sink, and the CPU seconds used while previewing, with the
// library's ratios to the bare pipeline (and to bare+tee).
// The camera is the test suite's synthetic one:
//
//   export GST_PLUGIN_PATH=build/test-gst-plugins GST_REGISTRY=build/gst-registry-devices.bin
//   build/bin/zelvo_capture_bench [seconds] [rounds]
//
// Each measurement runs in a child process of its own so that the figures
// do not share caches, threads or a GStreamer registry warm-up.
#include <X11/Xlib.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_support.h"
#include "zelvo.h"

namespace {

using namespace zelvo::bench;

constexpr int kWidth = 640, kHeight = 480;
constexpr char kTestCamera[] = "Zelvo Test Camera";

struct Figures {
  double first_frame_ms = 0;
  double cpu_s = 0;
};

// Notes the time the first buffer reaches the first X image sink in `bin`.
class FirstFrame {
 public:
  explicit FirstFrame(GstBin *bin) {
    GstIterator *it = gst_bin_iterate_recurse(bin);
    GValue item = G_VALUE_INIT;
    while (!pad_ && gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
      auto *element = GST_ELEMENT(g_value_get_object(&item));
      GstElementFactory *factory = gst_element_get_factory(element);
      if (factory && std::strcmp(GST_OBJECT_NAME(factory), "ximagesink") == 0)
        pad_ = gst_element_get_static_pad(element, "sink");
      g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    if (pad_) gst_pad_add_probe(pad_, GST_PAD_PROBE_TYPE_BUFFER, &OnBuffer, this, nullptr);
  }
  ~FirstFrame() {
    if (pad_) gst_object_unref(pad_);
  }
  // Waits for the first frame; its time in ms, or a negative value.
  double Wait(double timeout_s) {
    const double end = NowMs() + timeout_s * 1000;
    while (g_atomic_int_get(&seen_) == 0 && NowMs() < end)
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    return g_atomic_int_get(&seen_) ? at_ms_ : -1;
  }

 private:
  static GstPadProbeReturn OnBuffer(GstPad *, GstPadProbeInfo *, gpointer self) {
    auto *me = static_cast<FirstFrame *>(self);
    if (g_atomic_int_get(&me->seen_) == 0) {
      me->at_ms_ = NowMs();
      g_atomic_int_set(&me->seen_, 1);
    }
    return GST_PAD_PROBE_REMOVE;
  }
  GstPad *pad_ = nullptr;
  gint seen_ = 0;
  double at_ms_ = 0;
};

uint32_t CameraNumber() {
  for (int32_t i = 1;; ++i) {
    const char *name = Zelvo_CallbackItemByIndex(ZELVO_ITEM_VIDEO_CAPTURE, i);
    if (!name) return 0;
    if (std::strcmp(name, kTestCamera) == 0) return uint32_t(i);
  }
}

Figures MeasureLibrary(double seconds, Window window) {
  Figures f;
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, 1);
  Zelvo_Init(window);
  const uint32_t camera = CameraNumber();
  if (!camera) {
    std::fprintf(stderr, "no \"%s\": is build/test-gst-plugins on GST_PLUGIN_PATH?\n", kTestCamera);
    std::exit(2);
  }
  const double t0 = NowMs();
  const ChannelHandle h = Zelvo_CaptureCreate(0, camera, 0, 0, 0);
  if (!h) std::exit(2);
  FirstFrame first(GST_BIN(Zelvo_GetGraph(h)));
  Zelvo_ChannelPlay(h);
  const double at = first.Wait(10);
  if (at < 0) std::exit(7);
  f.first_frame_ms = at - t0;
  const double c0 = CpuSeconds();
  Pump(seconds);
  f.cpu_s = CpuSeconds() - c0;
  Zelvo_CaptureFree(h);
  Zelvo_Free();
  return f;
}

Figures MeasureBare(double seconds, Window window, bool with_tee) {
  Figures f;
  gst_init(nullptr, nullptr);
  const double t0 = NowMs();
  gchar *description = g_strdup_printf(
      "videotestsrc is-live=true pattern=smpte100 "
      "! video/x-raw,format=I420,width=640,height=480,framerate=30/1 "
      "! %s videoconvert ! ximagesink name=v",
      with_tee ? "tee ! queue !" : "");
  GstElement *pipeline = gst_parse_launch(description, nullptr);
  g_free(description);
  GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "v");
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), window);
  gst_object_unref(sink);
  FirstFrame first(GST_BIN(pipeline));
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  const double at = first.Wait(10);
  if (at < 0) std::exit(7);
  f.first_frame_ms = at - t0;
  const double c0 = CpuSeconds();
  Pump(seconds);
  f.cpu_s = CpuSeconds() - c0;
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return f;
}

enum class Peer { Library, Bare, BareWithTee };

// Each measurement in a process of its own, drawing into a fresh window.
Figures Measure(double seconds, Peer peer) {
  return InChild<Figures>([&] {
    Display *display = XOpenDisplay(nullptr);
    if (!display) _exit(4);
    const Window window = MakeWindow(display, kWidth, kHeight);
    return peer == Peer::Library ? MeasureLibrary(seconds, window)
                                 : MeasureBare(seconds, window, peer == Peer::BareWithTee);
  });
}

}  // namespace

int main(int argc, char **argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  for (int round = 0; round < rounds; ++round) {
    const Figures bare = Measure(seconds, Peer::Bare);
    const Figures teed = Measure(seconds, Peer::BareWithTee);
    const Figures lib = Measure(seconds, Peer::Library);
    std::printf(
        "preview 640x480@30 kind 1 over %.1f s: bare first frame %.0f ms, CPU %.2f s; "
        "bare+tee CPU %.2f s; library first frame %.0f ms, CPU %.2f s (%.2fx bare, %.2fx "
        "bare+tee)\n",
        seconds, bare.first_frame_ms, bare.cpu_s, teed.cpu_s, lib.first_frame_ms, lib.cpu_s, lib.cpu_s / bare.cpu_s,
        lib.cpu_s / teed.cpu_s);
  }
  return 0;
}
