// Cost of playing a clip from the caller's memory, compared with the same
// clip opened as a file channel: open time (creation, which prerolls the
// first frame) and CPU seconds while playing, with the software renderer
// drawing into a window and audio going to the sound server in both.
//
//   zelvo_memory_bench <clip> [seconds] [rounds]
//
// Reading the file into memory is the host's own work and is not counted.
// Each measurement runs in a child process of its own; the rounds
// alternate file and memory and the medians are compared.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"
#include "zelvo.h"

namespace {

using namespace zelvo::bench;

constexpr int kWidth = 960, kHeight = 540;

struct Figures {
  double open_ms = 0;
  double cpu_s = 0;
};

Figures Measure(const std::string &clip, double seconds, bool from_memory) {
  Display *display = XOpenDisplay(nullptr);
  if (!display) _exit(4);
  const Window window = MakeWindow(display, kWidth, kHeight);
  std::vector<char> bytes;
  if (from_memory) {
    std::ifstream in(clip, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.empty()) _exit(6);
  }
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_VMR7_WINDOWED);
  Zelvo_Init(window);
  Figures f;
  const double t0 = NowMs();
  const ChannelHandle h = from_memory ? Zelvo_StreamCreateFileMem(bytes.data(), bytes.size(), window, 0)
                                      : Zelvo_StreamCreateFile(clip.c_str(), 0, window, 0);
  f.open_ms = NowMs() - t0;
  if (!h) _exit(2);
  const double c0 = CpuSeconds();
  Zelvo_ChannelPlay(h);
  Pump(seconds);
  f.cpu_s = CpuSeconds() - c0;
  Zelvo_StreamFree(h);
  Zelvo_Free();
  return f;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <clip> [seconds] [rounds]\n", argv[0]);
    return 2;
  }
  const std::string clip = argv[1];
  const double seconds = argc > 2 ? std::atof(argv[2]) : 6.0;
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

  std::vector<double> file_open, file_cpu, memory_open, memory_cpu;
  for (int round = 0; round < rounds; ++round) {
    const Figures file = InChild<Figures>([&] { return Measure(clip, seconds, false); });
    const Figures memory = InChild<Figures>([&] { return Measure(clip, seconds, true); });
    std::printf("round %d: file open %.0f ms, CPU %.2f s; memory open %.0f ms (%.2fx), CPU %.2f s (%.2fx)\n", round + 1,
                file.open_ms, file.cpu_s, memory.open_ms, memory.open_ms / file.open_ms, memory.cpu_s,
                memory.cpu_s / file.cpu_s);
    file_open.push_back(file.open_ms);
    file_cpu.push_back(file.cpu_s);
    memory_open.push_back(memory.open_ms);
    memory_cpu.push_back(memory.cpu_s);
  }
  std::printf("median over %d rounds of %.1f s: open %.2fx, CPU %.2fx of the file channel\n", rounds, seconds,
              Median(memory_open) / Median(file_open), Median(memory_cpu) / Median(file_cpu));
  return 0;
}
