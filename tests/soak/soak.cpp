// Channel lifetimes, one after another, for as long as asked: each creates a
// channel (files in several containers, and the DVD every tenth time), plays
// it, seeks and frees it, taking the renderer kinds 1-7 in turn. After a
// warm-up (caches, plug-in registry, GL start-up) the resident set must not
// grow by 10 MiB or more, and no thread, file descriptor or X window may be
// left behind at the end.
//
//   zelvo_soak [--lifetimes N] [--warmup W] [--media DIR] [--kinds 1,2,..]
//              [--dvd-every K] [--files a.mp4,b.ogg,..]
//
// Defaults: 2000 lifetimes, warm-up 100, media from $ZELVO_TEST_MEDIA,
// kinds 1-7, the DVD every 10th lifetime (0: never), six files in several
// containers (names are taken inside the media folder). Narrowing the kinds
// or the files, or leaving the DVD out, tells which part of the library a
// growth comes from.
// Prints the counts as it goes and a summary; exits 1 when a limit is broken
// or a channel fails to open, and aborts with every thread's stack when one
// step hangs.
#include <X11/Xlib.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "soak/endurance_host.h"
#include "soak/process_probe.h"
#include "soak/watchdog.h"
#include "zelvo.h"

namespace {

using namespace std::chrono_literals;
using zelvo::soak::Describe;
using zelvo::soak::OwnerWindow;
using zelvo::soak::ProcessProbe;
using zelvo::soak::Pump;
using zelvo::soak::ResourceCounts;
using zelvo::soak::Watchdog;

constexpr int64_t kGrowthLimitKib = 10 * 1024;
// Under AddressSanitizer freed memory sits in a quarantine of hundreds of
// MiB and every allocation carries shadow memory, so the resident set says
// nothing about leaks there: it is reported, not checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckResidentSet = false;
#else
constexpr bool kCheckResidentSet = true;
#endif
constexpr auto kStepLimit = 60s;

struct Options {
  int lifetimes = 2000;
  int warmup = 100;
  std::string media;
  std::vector<uint32_t> kinds = {1, 2, 3, 4, 5, 6, 7};
  int dvd_every = 10;
  std::vector<std::string> files = {"clip.mp4",        "clip.webm", "clip.mpg",
                                    "multi_audio.mkv", "audio.ogg", "pcm_s16_6ch.wav"};
};

std::vector<uint32_t> ParseKinds(const char *text) {
  std::vector<uint32_t> kinds;
  for (const char *p = text; *p;) {
    char *end = nullptr;
    const unsigned long kind = std::strtoul(p, &end, 10);
    if (end == p || kind < 1 || kind > 7) return {};
    kinds.push_back(uint32_t(kind));
    p = *end == ',' ? end + 1 : end;
    if (*end && *end != ',') return {};
  }
  return kinds;
}

std::vector<std::string> ParseFiles(const std::string &text) {
  std::vector<std::string> files;
  for (size_t begin = 0; begin <= text.size();) {
    const size_t end = std::min(text.find(',', begin), text.size());
    if (end == begin) return {};
    files.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return files;
}

bool ParseOptions(int argc, char **argv, Options *options) {
  const char *media = std::getenv("ZELVO_TEST_MEDIA");
  options->media = media ? media : "test-media";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--lifetimes")
      options->lifetimes = std::atoi(argv[i + 1]);
    else if (name == "--warmup")
      options->warmup = std::atoi(argv[i + 1]);
    else if (name == "--media")
      options->media = argv[i + 1];
    else if (name == "--kinds")
      options->kinds = ParseKinds(argv[i + 1]);
    else if (name == "--dvd-every")
      options->dvd_every = std::atoi(argv[i + 1]);
    else if (name == "--files")
      options->files = ParseFiles(argv[i + 1]);
    else
      return false;
  }
  return argc % 2 == 1 && options->lifetimes > options->warmup && options->warmup > 0 && !options->kinds.empty() &&
         !options->files.empty() && options->dvd_every >= 0;
}

int32_t AcceptFormat(const ZelvoBitmapInfoHeader *, VideoFormatCode, int32_t, int32_t, uintptr_t) { return 1; }
void IgnoreFrame(const void *, int32_t, uintptr_t) {}
void IgnoreClose(uintptr_t) {}
const OwnRendererCallbacks kOwnRenderer = {IgnoreClose, IgnoreFrame, AcceptFormat};

struct Lifetime {
  int index;
  uint32_t kind;
  bool dvd;
  std::string path;

  std::string Name() const {
    return "lifetime " + std::to_string(index) + " (kind " + std::to_string(kind) + ", " + path + ")";
  }
};

Lifetime Plan(int index, const Options &options) {
  const std::string &media = options.media;
  Lifetime life{index, options.kinds[size_t(index) % options.kinds.size()],
                options.dvd_every > 0 && index % options.dvd_every == options.dvd_every - 1, ""};
  if (life.dvd) {
    if (life.kind == ZELVO_RENDERER_CALLBACK) life.kind = ZELVO_RENDERER_VMR7_WINDOWED;
    life.path = media + "/dvd_menus";
  } else {
    life.path = media + "/" + options.files[size_t(index) % options.files.size()];
  }
  return life;
}

// One lifetime; false when the channel did not open or did not play.
bool Live(const Lifetime &life, ZelvoWindow owner, Watchdog *watchdog) {
  const std::string name = life.Name();
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, life.kind);
  watchdog->Arm("creating " + name, kStepLimit);
  const ZelvoWindow window = life.kind <= ZELVO_RENDERER_EVR ? owner : 0;
  ChannelHandle h = 0;
  if (life.dvd)
    h = Zelvo_StreamCreateDVD(life.path.c_str(), window, 0);
  else if (life.kind == ZELVO_RENDERER_CALLBACK)
    h = Zelvo_StreamCreateOwnRenderer(life.path.c_str(), &kOwnRenderer, 0, 0);
  else
    h = Zelvo_StreamCreateFile(life.path.c_str(), 0, window, 0);
  if (!h) {
    watchdog->Disarm();
    std::fprintf(stderr, "soak: %s did not open (error %u)\n", name.c_str(), Zelvo_ErrorGetCode());
    return false;
  }
  watchdog->Arm("playing and seeking " + name, kStepLimit);
  bool ok = Zelvo_ChannelPlay(h) == 1;
  Pump(150);
  if (life.dvd) {
    ok = Zelvo_DVDSetProperty(h, ZELVO_DVD_PLAY_TITLE, 1 + life.index % 3) == 1 && ok;
    Pump(150);
    ok = Zelvo_DVDSetProperty(h, ZELVO_DVD_PLAY_AT_TIME, 1) == 1 && ok;
  } else {
    ok = Zelvo_ChannelSetPosition(h, 1.0, ZELVO_POS_SECONDS) == 1 && ok;
  }
  Pump(100);
  if (!ok) std::fprintf(stderr, "soak: %s did not play or seek\n", name.c_str());
  watchdog->Arm("freeing " + name, kStepLimit);
  if (Zelvo_StreamFree(h) != 1) {
    std::fprintf(stderr, "soak: %s was not freed\n", name.c_str());
    ok = false;
  }
  watchdog->Disarm();
  return ok;
}

// Counts once the library's asynchronous clean-up (idle thread-pool
// threads, pending X events) had time to settle.
ResourceCounts Settled(const ProcessProbe &probe) {
  Pump(300);
  return probe.Count();
}

}  // namespace

int main(int argc, char **argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: zelvo_soak [--lifetimes N] [--warmup W < N] [--media DIR] [--kinds 1,2,..] "
                 "[--dvd-every K] [--files a.mp4,b.ogg,..]\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (Zelvo_Init(0) != 1) {
    std::fprintf(stderr, "soak: Zelvo_Init failed (error %u)\n", Zelvo_ErrorGetCode());
    return 1;
  }
  ProcessProbe probe;
  OwnerWindow owner;
  Watchdog watchdog;
  const ResourceCounts start = Settled(probe);
  std::printf("soak: %d lifetimes, warm-up %d, media %s\nsoak: start: %s; windows:\n%s", options.lifetimes,
              options.warmup, options.media.c_str(), Describe(start).c_str(), probe.ListWindows().c_str());

  const auto began = std::chrono::steady_clock::now();
  int failures = 0;
  ResourceCounts warm, peak = start;
  for (int i = 0; i < options.lifetimes; ++i) {
    if (!Live(Plan(i, options), owner.id(), &watchdog)) ++failures;
    const int done = i + 1;
    if (done == options.warmup || done % 100 == 0 || done == options.lifetimes) {
      const ResourceCounts now = Settled(probe);
      if (done == options.warmup) warm = now;
      if (now.resident_kib > peak.resident_kib) peak.resident_kib = now.resident_kib;
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      std::printf("soak: after %4d (%.0f s): %s\n", done, seconds, Describe(now).c_str());
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // A renderer's window or thread may still be going away: give stragglers
  // a few seconds before calling them left behind.
  ResourceCounts end = Settled(probe);
  for (int wait = 0; wait < 10 && (end.threads > warm.threads || end.file_descriptors > warm.file_descriptors ||
                                   end.x_windows > warm.x_windows);
       ++wait)
    end = Settled(probe);
  const int64_t growth = end.resident_kib - warm.resident_kib;
  std::printf("soak: %d lifetimes in %.0f s (%.2f s each), %d failed\n", options.lifetimes, seconds,
              seconds / options.lifetimes, failures);
  std::printf(
      "soak: resident set %.1f MiB at start, %.1f after %d, %.1f at the end (growth %.2f MiB, "
      "limit %.0f), peak %.1f\n",
      start.resident_kib / 1024.0, warm.resident_kib / 1024.0, options.warmup, end.resident_kib / 1024.0,
      growth / 1024.0, kGrowthLimitKib / 1024.0, peak.resident_kib / 1024.0);
  std::printf("soak: threads %d / %d / %d, fds %d / %d / %d, X windows %d / %d / %d (start / warm / end)\n",
              start.threads, warm.threads, end.threads, start.file_descriptors, warm.file_descriptors,
              end.file_descriptors, start.x_windows, warm.x_windows, end.x_windows);

  bool pass = failures == 0;
  if (!kCheckResidentSet) std::printf("soak: resident set not checked under AddressSanitizer\n");
  if (kCheckResidentSet && growth >= kGrowthLimitKib) {
    std::printf("soak: FAIL: the resident set grew by %.2f MiB\n", growth / 1024.0);
    pass = false;
  }
  if (end.threads > warm.threads || end.file_descriptors > warm.file_descriptors || end.x_windows > warm.x_windows) {
    std::printf("soak: FAIL: threads, file descriptors or X windows left behind; windows now:\n%s",
                probe.ListWindows().c_str());
    pass = false;
  }
  Zelvo_Free();
  std::printf("soak: %s\n", pass ? "passed" : "FAILED");
  return pass ? 0 : 1;
}
