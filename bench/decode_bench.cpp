// Decode channels and the sample history, measured:
//  1. a 60 s AAC file pulled through a decode channel as fast as possible,
//     against `gst-launch-1.0 filesrc ! decodebin ! audioconvert ! fakesink
//     sync=false` on the same file: wall and CPU seconds of each whole
//     process, and their ratio;
//  2. 10,000 Zelvo_ChannelGetLevel and 10,000 spectrum requests on a
//     playing channel: time per call.
//
//   zelvo_decode_bench [work directory]
#include <glib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "zelvo.h"

namespace {

// Wall and CPU seconds of one child run; main seeds both fields with 1e9 so the first real run
// always replaces them when taking minimums.
struct Cost {
  double wall = 0, cpu = 0;
};

// Whole seconds plus microseconds as a fraction, e.g. {2, 500000} gives 2.5.
double Seconds(const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Runs `argv` as a child process; its wall and CPU (user + system) time.
Cost RunChild(const std::vector<std::string> &args) {
  // The pointers point into the strings of `args`, so `args` must outlive the exec call; execvp
  // needs the trailing nullptr added below.
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  // The clock starts before fork, so the wall time also covers fork, exec and the child's
  // start-up.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports the rusage of this child alone, so the CPU figure excludes this process and
  // other runs.
  wait4(pid, &status, 0, &usage);
  Cost c;
  c.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  c.cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  // A failed child is only reported; its times are still returned and can win the minimum in main.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", args[0].c_str());
  return c;
}

// Child mode: pulls `file` through a decode channel to its end.
int PullAll(const char *file) {
  if (!Zelvo_Init(0)) return 1;
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
  const ChannelHandle h = Zelvo_StreamCreateFile(file, 0, 0, ZELVO_DECODE | ZELVO_NO_AUDIO_EFFECTS);
  if (!h || Zelvo_ChannelPlay(h) != 1) return 1;
  std::vector<uint8_t> buffer(65536);
  uint64_t total = 0;
  for (;;) {
    const uint32_t got = Zelvo_ChannelGetData(h, buffer.data(), uint32_t(buffer.size()));
    // The end marker is tested before adding, so it never counts towards `total`.
    if (got == ZELVO_DATA_ENDED) break;
    total += got;
    if (got == 0) {
      // Nothing decoded yet: let the pipeline work.
      g_main_context_iteration(nullptr, FALSE);
      g_usleep(200);
    }
  }
  std::fprintf(stderr, "pulled %llu bytes\n", (unsigned long long)total);
  Zelvo_StreamFree(h);
  Zelvo_Free();
  return 0;
}

void WriteSineWav(const std::string &path, int seconds) {
  const int rate = 44100, channels = 2;
  // 16-bit stereo at 44100 Hz, e.g. 30 s gives 30 * 44100 * 2 * 2 = 5,292,000 data bytes.
  const uint32_t bytes = uint32_t(seconds * rate * channels * 2);
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  // 36 is the header after this field: "WAVE", the 8-byte fmt chunk header, its 16-byte body and
  // the 8-byte data chunk header.
  put32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(16);
  // Format tag 1 (PCM), then byte rate 176,400 and block align 4 for these values.
  put16(1);
  put16(uint16_t(channels));
  put32(uint32_t(rate));
  put32(uint32_t(rate * channels * 2));
  put16(uint16_t(channels * 2));
  put16(16);
  std::fwrite("data", 1, 4, f);
  put32(bytes);
  for (int i = 0; i < seconds * rate; ++i) {
    // A 1000 Hz tone at half of full scale, with each sample written twice, once per channel.
    const auto v = int16_t(16384 * std::sin(2 * M_PI * 1000 * i / rate));
    std::fwrite(&v, 2, 1, f);
    std::fwrite(&v, 2, 1, f);
  }
  std::fclose(f);
}

// Microseconds per call of `call` over `n` calls.
template <typename F>
double PerCall(int n, F call) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) call();
  // Total microseconds divided by `n`, so `n` must be positive.
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / n;
}

void MeasureReads(const std::string &wav) {
  if (!Zelvo_Init(0)) return;
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
  const ChannelHandle h = Zelvo_StreamCreateFile(wav.c_str(), 0, 0, 0);
  if (!h || Zelvo_ChannelPlay(h) != 1) {
    std::fprintf(stderr, "cannot play %s\n", wav.c_str());
    return;
  }
  // The main context runs for 1.5 s of playback before any call is timed.
  const gint64 until = g_get_monotonic_time() + 1500 * 1000;
  while (g_get_monotonic_time() < until) g_main_context_iteration(nullptr, FALSE);
  uint32_t level = 0;
  std::vector<float> bins(256);
  const double level_us = PerCall(10000, [&] { level = Zelvo_ChannelGetLevel(h); });
  const double fft_us = PerCall(10000, [&] { Zelvo_ChannelGetData(h, bins.data(), ZELVO_DATA_FFT512); });
  std::printf("GetLevel: %.2f us per call (last level L %u R %u)\n", level_us, ZELVO_LEVEL_LEFT(level),
              ZELVO_LEVEL_RIGHT(level));
  std::printf("spectrum: %.2f us per call (bin 11 %.3f)\n", fft_us, bins[11]);
  Zelvo_StreamFree(h);
  Zelvo_Free();
}

}  // namespace

int main(int argc, char **argv) {
  // The benchmark runs itself again with --pull, so the decode channel is measured as a whole
  // process, just like gst-launch.
  if (argc == 3 && std::string(argv[1]) == "--pull") return PullAll(argv[2]);
  const std::string dir = argc > 1 ? argv[1] : g_get_tmp_dir();
  const std::string aac = dir + "/decode_bench_60s.m4a";
  const std::string wav = dir + "/decode_bench_sine.wav";
  const std::string make =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 "
      "-ac 2 -c:a aac -b:a 128k " +
      aac;
  // The AAC file is rebuilt on each run with ffmpeg; without ffmpeg the benchmark stops here.
  if (std::system(make.c_str()) != 0) return 1;
  WriteSineWav(wav, 30);

  // The wall and CPU minimums are taken separately, so the two figures may come from different
  // runs.
  Cost ours{1e9, 1e9}, peer{1e9, 1e9};
  for (int run = 0; run < 3; ++run) {
    // argv[0] is handed to execvp, which searches PATH when it contains no slash.
    const Cost o = RunChild({argv[0], "--pull", aac});
    const Cost p = RunChild({"gst-launch-1.0", "-q", "filesrc", "location=" + aac, "!", "decodebin", "!",
                             "audioconvert", "!", "fakesink", "sync=false"});
    std::printf("run %d: decode channel wall %.2f s CPU %.2f s | gst-launch wall %.2f s CPU %.2f s\n", run + 1, o.wall,
                o.cpu, p.wall, p.cpu);
    ours = {std::min(ours.wall, o.wall), std::min(ours.cpu, o.cpu)};
    peer = {std::min(peer.wall, p.wall), std::min(peer.cpu, p.cpu)};
  }
  // A ratio above 1 means the decode channel took longer or used more CPU than gst-launch.
  std::printf("least of three: wall %.2f vs %.2f s (%.2fx), CPU %.2f vs %.2f s (%.2fx); target <= 1.2x\n", ours.wall,
              peer.wall, ours.wall / peer.wall, ours.cpu, peer.cpu, ours.cpu / peer.cpu);
  MeasureReads(wav);
  return 0;
}
