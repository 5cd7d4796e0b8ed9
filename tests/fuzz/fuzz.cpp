// Opens damaged copies of the generated media one after another: MP4,
// WebM, Matroska with subtitles, MPEG program stream, WAV and the DVD's IFO
// files. Each copy is created, played, seeked, read back and freed. A crash
// is the sanitizer's to report (build with -DZELVO_ASAN=ON); a step that
// takes more than 60 s is a hang and aborts with every thread's stack. The
// damaged copy being run is left in the output folder when the process dies,
// and the line before names it. A creation that returns but takes more than
// 20 s fails the run at its end, with the inputs named.
//
//   zelvo_fuzz [--seed S] [--inputs N] [--first I] [--media DIR] [--out DIR]
//              [--skip FILE]... [--keep]
//
// Input I of seed S is always the same damage of the same file, so
// `--seed S --first I --inputs 1 --keep` rebuilds one input on its own.
#include <X11/Xlib.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fuzz/mutator.h"
#include "soak/endurance_host.h"
#include "soak/watchdog.h"
#include "zelvo.h"

namespace {

namespace fs = std::filesystem;
constexpr double kCreationLimitSeconds = 20;
constexpr auto kHangLimit = std::chrono::seconds(60);
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zelvo::soak::OwnerWindow;
using zelvo::soak::Pump;

// The files damaged, in turn. An IFO file is damaged inside a copy of the
// whole disc, in the file and in its backup copy (the reader falls back to
// the backup when the file is unreadable).
const char *const kBases[] = {"clip.mp4",
                              "clip.webm",
                              "subtitles.mkv",
                              "clip.mpg",
                              "pcm_s16_stereo.wav",
                              "dvd_menus/VIDEO_TS/VIDEO_TS.IFO",
                              "dvd_menus/VIDEO_TS/VTS_01_0.IFO"};

struct Options {
  uint64_t seed = 1;
  int inputs = 42;
  int first = 0;
  std::string media;
  std::string out;
  std::vector<std::string> skip;
  bool keep = false;
};

bool ParseOptions(int argc, char **argv, Options *options) {
  const char *media = std::getenv("ZELVO_TEST_MEDIA");
  options->media = media ? media : "test-media";
  options->out = (fs::temp_directory_path() / ("zelvo-fuzz-" + std::to_string(getpid()))).string();
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--keep") {
      options->keep = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char *value = argv[++i];
    if (name == "--seed")
      options->seed = std::strtoull(value, nullptr, 10);
    else if (name == "--inputs")
      options->inputs = std::atoi(value);
    else if (name == "--first")
      options->first = std::atoi(value);
    else if (name == "--media")
      options->media = value;
    else if (name == "--out")
      options->out = value;
    else if (name == "--skip")
      options->skip.push_back(value);
    else
      return false;
  }
  return options->inputs > 0 && options->first >= 0;
}

std::vector<uint8_t> ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const fs::path &path, const std::vector<uint8_t> &data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
  return bool(out);
}

bool IsIfo(const std::string &base) { return base.size() > 4 && base.substr(base.size() - 4) == ".IFO"; }

struct Tally {
  int run = 0, opened = 0, refused = 0;
  double slowest_creation = 0;
  std::string slowest_input;
  std::vector<std::string> slow;  // creations over the limit
};

// Creates, plays, seeks and frees one damaged input.
void RunInput(const std::string &label, bool dvd, const std::string &path, uint32_t kind, ZelvoWindow owner,
              zelvo::soak::Watchdog *watchdog, Tally *tally) {
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, kind);
  const ZelvoWindow window = kind == ZELVO_RENDERER_NULL ? 0 : owner;
  watchdog->Arm("creating " + label, kHangLimit);
  const auto began = Clock::now();
  const ChannelHandle h =
      dvd ? Zelvo_StreamCreateDVD(path.c_str(), window, 0) : Zelvo_StreamCreateFile(path.c_str(), 0, window, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  if (seconds > tally->slowest_creation) {
    tally->slowest_creation = seconds;
    tally->slowest_input = label;
  }
  if (seconds > kCreationLimitSeconds) {
    tally->slow.push_back(label + ": " + std::to_string(seconds) + " s");
    std::printf("fuzz: SLOW: creation took %.1f s\n", seconds);
  }
  ++tally->run;
  if (!h) {
    ++tally->refused;
    watchdog->Disarm();
    return;
  }
  ++tally->opened;
  watchdog->Arm("playing and seeking " + label, kHangLimit);
  Zelvo_ChannelPlay(h);
  Pump(200);
  const double length = Zelvo_ChannelGetLength(h, ZELVO_POS_SECONDS);
  Zelvo_ChannelSetPosition(h, length > 1 ? length / 2 : 0.5, ZELVO_POS_SECONDS);
  Pump(150);
  Zelvo_ChannelGetPosition(h, ZELVO_POS_MILLISECONDS);
  ZelvoChannelInfo info;
  Zelvo_ChannelGetInfo(h, &info);
  if (dvd) {
    Zelvo_DVDGetProperty(h, ZELVO_DVD_GROUP_TITLES, 0);
    Zelvo_DVDSetProperty(h, ZELVO_DVD_PLAY_TITLE, 1);
    Pump(100);
  }
  Zelvo_ChannelPause(h);
  Zelvo_ChannelSetPositionVB(h, 0, ZELVO_POS_REFTIME);
  Pump(50);
  watchdog->Arm("freeing " + label, kHangLimit);
  Zelvo_StreamFree(h);
  watchdog->Disarm();
}

}  // namespace

// A damaged length field makes libdvdread ask calloc for an impossible size;
// it checks for the null result, as every allocation failure in production
// returns one. The sanitizer would otherwise stop there.
extern "C" const char *__asan_default_options() { return "allocator_may_return_null=1"; }

int main(int argc, char **argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr,
                 "usage: zelvo_fuzz [--seed S] [--inputs N] [--first I] [--media DIR] [--out DIR] "
                 "[--skip FILE]... [--keep]\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> bases;
  for (const char *base : kBases)
    if (std::find(options.skip.begin(), options.skip.end(), base) == options.skip.end()) bases.push_back(base);
  if (bases.empty()) return 2;

  const fs::path media = options.media, out = options.out;
  std::error_code error;
  fs::create_directories(out, error);
  const fs::path disc = out / "dvd";
  bool have_disc = false;
  for (const std::string &base : bases) {
    if (!fs::exists(media / base)) {
      std::fprintf(stderr, "fuzz: %s is missing; generate the media first\n", (media / base).c_str());
      return 1;
    }
    if (IsIfo(base) && !have_disc) {
      fs::remove_all(disc, error);
      fs::copy(media / "dvd_menus", disc, fs::copy_options::recursive, error);
      have_disc = !error;
      if (!have_disc) {
        std::fprintf(stderr, "fuzz: cannot copy the disc to %s\n", disc.c_str());
        return 1;
      }
    }
  }

  if (Zelvo_Init(0) != 1) {
    std::fprintf(stderr, "fuzz: Zelvo_Init failed (error %u)\n", Zelvo_ErrorGetCode());
    return 1;
  }
  OwnerWindow owner;
  zelvo::soak::Watchdog watchdog;
  Tally tally;
  const auto began = Clock::now();
  std::printf("fuzz: seed %llu, inputs %d..%d, output %s\n", static_cast<unsigned long long>(options.seed),
              options.first, options.first + options.inputs - 1, out.c_str());
  for (int index = options.first; index < options.first + options.inputs; ++index) {
    std::mt19937_64 rng(options.seed * 1000003u + uint64_t(index));
    const std::string &base = bases[size_t(index) % bases.size()];
    const bool dvd = IsIfo(base);
    const fs::path original = media / base;
    const std::vector<uint8_t> bytes = ReadFile(original);
    std::vector<uint8_t> damaged = bytes;
    const std::string damage = zelvo::fuzz::Mutate(&damaged, &rng, dvd ? bytes.size() : 4096);
    // Renderer kinds in turn: the null renderer, a software window, a
    // letter-boxed software window.
    static const uint32_t kKinds[] = {ZELVO_RENDERER_NULL, ZELVO_RENDERER_VMR7_WINDOWED,
                                      ZELVO_RENDERER_VMR7_WINDOWLESS};
    const uint32_t kind = kKinds[size_t(index / bases.size()) % 3];

    fs::path target, backup;
    std::string open_path;
    if (dvd) {
      target = disc / "VIDEO_TS" / original.filename();
      backup = fs::path(target).replace_extension(".BUP");
      open_path = disc.string();
    } else {
      target =
          out / ("input-" + std::to_string(options.seed) + "-" + std::to_string(index) + original.extension().string());
      open_path = target.string();
    }
    if (!WriteFile(target, damaged) || (dvd && !WriteFile(backup, damaged))) {
      std::fprintf(stderr, "fuzz: cannot write %s\n", target.c_str());
      return 1;
    }
    const std::string label = "input " + std::to_string(index) + " (" + base + ": " + damage + ", kind " +
                              std::to_string(kind) + ") at " + target.string();
    std::printf("fuzz: %s\n", label.c_str());
    RunInput(label, dvd, open_path, kind, owner.id(), &watchdog, &tally);
    if (dvd) {
      if (options.keep) WriteFile(fs::path(target).replace_extension(".IFO.damaged"), damaged);
      WriteFile(target, bytes);
      WriteFile(backup, ReadFile(fs::path(original).replace_extension(".BUP")));
    } else if (!options.keep) {
      fs::remove(target, error);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  Zelvo_Free();
  if (!options.keep) fs::remove_all(out, error);
  std::printf("fuzz: %d inputs in %.0f s: %d opened, %d refused; slowest creation %.2f s (%s)\n", tally.run, seconds,
              tally.opened, tally.refused, tally.slowest_creation, tally.slowest_input.c_str());
  for (const std::string &slow : tally.slow) std::printf("fuzz: FAIL: slow creation: %s\n", slow.c_str());
  if (!tally.slow.empty()) return 1;
  std::printf("fuzz: passed (no crash, no hang, every creation within %.0f s)\n", kCreationLimitSeconds);
  return 0;
}
