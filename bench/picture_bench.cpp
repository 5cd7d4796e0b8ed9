// Cost of the picture path: CPU seconds and peak resident memory of
// playing a whole clip (meant for the 10 s 1080p30 H.264 + AAC clip), for
// the library and the peers it is measured against, side by side:
//
//   lib kind 1      the library, renderer kind 1, one 960x540 window
//   lib kind 2      the same with kind 2 (OpenGL where it helps)
//   ... controls    kind 1 or 2 with the picture controls away from neutral
//                   (opacity 60 %, an overlay bitmap over a sixteenth of the
//                   picture; kind 2 also brightness and saturation)
//   lib 480x270     kind 1 in a 480x270 window (a panel), without and with
//                   the controls
//   bare pipeline   decodebin ! videoconvertscale ! ximagesink + audio
//   mpv --vo=x11    mpv in a 960x540 window
//   decode only     ffmpeg -f null (decoding alone)
//   lib 3 windows   kind 1, the main window and two extra 960x540 windows
//   lib fullscreen  kind 1, one 1920x1080 window
//   lib player      kind 1, a 1920x1080 window plus a 480x270 panel
//
//   zelvo_picture_bench <clip> [rounds]
//
// Every measurement is a process of its own (the figures are that
// process's CPU time and peak resident set, from wait4), and the rows are
// interleaved round by round so that the machine's load spreads over all of
// them; the table shows medians. A peer that is not installed is skipped
// with a message.
#include <X11/Xlib.h>
#include <gst/gst.h>
#include <gst/video/videooverlay.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "zelvo.h"

namespace {

using zelvo::bench::MakeWindow;
using zelvo::bench::Median;
using zelvo::bench::NowMs;

constexpr int kWidth = 960, kHeight = 540;
constexpr int kFullWidth = 1920, kFullHeight = 1080;
constexpr int kPanelWidth = 480, kPanelHeight = 270;
// Longest a run may take before it counts as failed (the clip is ~10 s).
constexpr double kRunLimitS = 60.0;

struct Size {
  int width, height;
};

// --- the measured programs (run in the child) ----------------------------

void OnSync(ChannelHandle, uint32_t type, uint32_t, uintptr_t user) {
  if (type == ZELVO_SYNC_END) *reinterpret_cast<bool *>(user) = true;
}

// Plays the clip to its end through the library: the main picture in a
// window of windows[0]'s size, one extra window for each further size;
// with `controls`, the main picture's opacity and colours are changed.
int RunLibrary(const char *clip, uint32_t kind, const std::vector<Size> &windows, bool controls) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return 4;
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
  if (!Zelvo_Init(0)) return 5;
  const ChannelHandle h = Zelvo_StreamCreateFile(clip, 0, MakeWindow(display, windows[0].width, windows[0].height), 0);
  if (!h) return 2;
  for (size_t i = 1; i < windows.size(); ++i)
    if (!Zelvo_ChannelAddWindow(h, MakeWindow(display, windows[i].width, windows[i].height))) return 6;
  if (controls) {
    if (!Zelvo_SetVideoAlpha(h, 0, 0, 60.0f)) return 8;
    // Kinds without colour controls refuse them; opacity works the same
    // element.
    const ColorValues colours{1.0f, 0.1f, 0.0f, 1.2f};
    Zelvo_ChannelSetColors(h, 0, &colours);
    // A 64 x 64 bitmap, grey with a magenta key square in the middle.
    constexpr int kSide = 64;
    std::vector<uint8_t> block(sizeof(ZelvoBitmapInfoHeader) + kSide * kSide * 4, 0x80);
    const ZelvoBitmapInfoHeader header{40, kSide, kSide, 1, 32, 0, kSide * kSide * 4, 0, 0, 0, 0};
    std::memcpy(block.data(), &header, sizeof header);
    for (int y = kSide / 4; y < kSide * 3 / 4; ++y)
      for (int x = kSide / 4; x < kSide * 3 / 4; ++x) {
        uint8_t *p = block.data() + sizeof header + (y * kSide + x) * 4;
        p[0] = p[2] = 0xFF;
        p[1] = 0;
      }
    OverlayBitmap overlay{1, {0, 0, kSide, kSide}, {0.05f, 0.05f, 0.3f, 0.3f}, 0.8f, 0x00FF00FF, 0, block.data()};
    if (!Zelvo_ChannelOverlayBMP(h, &overlay)) return 9;
  }
  bool ended = false;
  Zelvo_ChannelCallBackSync(h, OnSync, reinterpret_cast<uintptr_t>(&ended));
  Zelvo_ChannelPlay(h);
  const double limit = NowMs() + kRunLimitS * 1000;
  while (!ended && NowMs() < limit)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
  Zelvo_StreamFree(h);
  Zelvo_Free();
  XCloseDisplay(display);
  return ended ? 0 : 7;
}

// The bare pipeline the library's kind 1 is compared with: one scaling and
// conversion step to the window's size, an X image sink, and the audio.
int RunBarePipeline(const char *clip) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) return 4;
  gst_init(nullptr, nullptr);
  gchar *description = g_strdup_printf(
      "filesrc location=\"%s\" ! decodebin name=d "
      "d. ! queue ! videoconvertscale ! video/x-raw,width=%d,height=%d ! ximagesink name=v "
      "d. ! queue ! audioconvert ! audioresample ! volume ! autoaudiosink",
      clip, kWidth, kHeight);
  GstElement *pipeline = gst_parse_launch(description, nullptr);
  g_free(description);
  if (!pipeline) return 2;
  GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "v");
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), MakeWindow(display, kWidth, kHeight));
  gst_object_unref(sink);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus *bus = gst_element_get_bus(pipeline);
  GstMessage *message = gst_bus_timed_pop_filtered(bus, GstClockTime(kRunLimitS * GST_SECOND),
                                                   GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  XCloseDisplay(display);
  return ended ? 0 : 7;
}

// --- running and measuring ------------------------------------------------

struct Row {
  const char *label;
  std::vector<std::string> command;  // argv; empty: the peer is missing
  std::vector<double> cpu = {}, rss_mib = {};
  bool failed = false;
};

bool Installed(const char *program) {
  const std::string check = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(check.c_str()) == 0;
}

// Runs `command` with its output discarded; false when it fails.
bool Measure(const std::vector<std::string> &command, double *cpu, double *rss_mib) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::vector<char *> argv;
    for (const std::string &arg : command) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  *cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  *rss_mib = usage.ru_maxrss / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string SizeArg(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace

int main(int argc, char **argv) {
  // Child modes: --library[-controls] <clip> <kind> <WxH>...; --bare <clip>.
  const bool controls = argc >= 5 && std::strcmp(argv[1], "--library-controls") == 0;
  if (argc >= 5 && (controls || std::strcmp(argv[1], "--library") == 0)) {
    std::vector<Size> windows;
    for (int i = 4; i < argc; ++i) {
      Size size{};
      if (std::sscanf(argv[i], "%dx%d", &size.width, &size.height) != 2) return 3;
      windows.push_back(size);
    }
    return RunLibrary(argv[2], uint32_t(std::atoi(argv[3])), windows, controls);
  }
  if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) return RunBarePipeline(argv[2]);

  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <clip> [rounds]\n", argv[0]);
    return 1;
  }
  const std::string self = "/proc/self/exe", clip = argv[1];
  std::string me(4096, '\0');
  const ssize_t length = readlink(self.c_str(), me.data(), me.size() - 1);
  me.resize(length > 0 ? size_t(length) : 0);
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const std::string window = SizeArg(kWidth, kHeight), full = SizeArg(kFullWidth, kFullHeight);
  const std::string panel = SizeArg(kPanelWidth, kPanelHeight);

  std::vector<Row> rows = {
      {"lib kind 1 960x540", {me, "--library", clip, "1", window}},
      {"lib kind 2 960x540", {me, "--library", clip, "2", window}},
      {"bare pipeline", {me, "--bare", clip}},
      {"mpv --vo=x11", {}},
      {"decode only (ffmpeg)", {}},
      {"lib 3 windows", {me, "--library", clip, "1", window, window, window}},
      {"lib 1920x1080", {me, "--library", clip, "1", full}},
      {"lib player layout", {me, "--library", clip, "1", full, panel}},
      {"lib kind 1 controls", {me, "--library-controls", clip, "1", window}},
      {"lib kind 2 controls", {me, "--library-controls", clip, "2", window}},
      {"lib 480x270", {me, "--library", clip, "1", panel}},
      {"lib 480x270 controls", {me, "--library-controls", clip, "1", panel}},
  };
  enum {
    kKind1,
    kKind2,
    kBare,
    kMpv,
    kDecode,
    kThree,
    kFull,
    kPlayer,
    kKind1Controls,
    kKind2Controls,
    kPanel,
    kPanelControls
  };
  if (Installed("mpv"))
    rows[kMpv].command = {"mpv",        "--no-config",          "--really-quiet",      "--vo=x11",
                          "--ao=pulse", "--geometry=" + window, "--autofit=" + window, clip};
  else
    std::fprintf(stderr, "mpv is not installed: its row is skipped\n");
  if (Installed("ffmpeg"))
    rows[kDecode].command = {"ffmpeg", "-nostdin", "-v", "error", "-i", clip, "-f", "null", "-"};
  else
    std::fprintf(stderr, "ffmpeg is not installed: its row is skipped\n");

  for (int round = 0; round < rounds; ++round) {
    for (Row &row : rows) {
      if (row.command.empty() || row.failed) continue;
      double cpu = 0, rss = 0;
      if (!Measure(row.command, &cpu, &rss)) {
        std::fprintf(stderr, "%s failed; its row is left out\n", row.label);
        row.failed = true;
        continue;
      }
      row.cpu.push_back(cpu);
      row.rss_mib.push_back(rss);
      std::fprintf(stderr, "round %d: %-22s %6.2f CPU s %7.1f MiB\n", round + 1, row.label, cpu, rss);
    }
  }

  auto cpu = [&](int i) { return rows[i].failed ? 0.0 : Median(rows[i].cpu); };
  const double decode = cpu(kDecode);
  std::printf("%s, %d rounds, medians\n", clip.c_str(), rounds);
  std::printf("%-22s %8s %10s %10s\n", "", "CPU s", "x decode", "peak MiB");
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row &row = rows[i];
    if (row.cpu.empty()) {
      std::printf("%-22s %8s\n", row.label, "-");
      continue;
    }
    const double c = Median(row.cpu);
    char times[16] = "-";
    if (decode > 0) std::snprintf(times, sizeof times, "%.2f", c / decode);
    std::printf("%-22s %8.2f %10s %10.1f\n", row.label, c, times, Median(row.rss_mib));
  }
  auto ratio = [&](const char *what, int a, int b, double target) {
    const double x = cpu(a), y = cpu(b);
    if (x <= 0 || y <= 0) {
      std::printf("%-34s -\n", what);
      return;
    }
    std::printf("%-34s %5.2fx (target <= %.2fx)%s\n", what, x / y, target, x / y <= target ? "" : "  MISSED");
  };
  ratio("kind 1 / mpv", kKind1, kMpv, 1.0);
  ratio("kind 1 / bare pipeline", kKind1, kBare, 1.05);
  ratio("kind 2 / kind 1", kKind2, kKind1, 1.1);
  ratio("3 windows / kind 1", kThree, kKind1, 1.5);
  ratio("player layout / 1920x1080", kPlayer, kFull, 1.3);
  auto cost = [&](const char *what, int a, int b) {
    if (cpu(a) > 0 && cpu(b) > 0) std::printf("%-34s %5.2fx\n", what, cpu(a) / cpu(b));
  };
  cost("kind 1 controls on / neutral", kKind1Controls, kKind1);
  cost("kind 2 controls on / neutral", kKind2Controls, kKind2);
  cost("480x270 controls on / neutral", kPanelControls, kPanel);
  if (!rows[kKind1].rss_mib.empty() && !rows[kBare].rss_mib.empty()) {
    const double x = Median(rows[kKind1].rss_mib), y = Median(rows[kBare].rss_mib);
    std::printf("%-34s %5.2fx (target <= 1.10x)%s\n", "peak memory kind 1 / bare", x / y,
                x / y <= 1.1 ? "" : "  MISSED");
  }
  return 0;
}
