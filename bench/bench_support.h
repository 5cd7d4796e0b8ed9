// Measuring helpers of the benchmarks: CPU and wall time, a GLib main
// context pumped for a while, an X window to draw into, and running one
// measurement in a child process of its own (so figures share no caches,
// threads or registry warm-up).
#pragma once

#include <X11/Xlib.h>
#include <glib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <vector>

namespace zelvo::bench {

inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The middle value (the mean of the two middle ones for an even count); 0
// for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Iterates the default main context (graph events arrive there).
inline void Pump(double seconds) {
  const double end = NowMs() + seconds * 1000;
  while (NowMs() < end)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(5000);
}

// A mapped top-level window at (x, 0).
inline Window MakeWindow(Display *display, int width, int height, int x = 0) {
  Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, 0, width, height, 0, 0, 0);
  XMapWindow(display, w);
  XSync(display, False);
  return w;
}

// Runs `measure` in a child process and hands its result (a trivially
// copyable record) back; exits when the child fails.
template <class Result>
Result InChild(const std::function<Result()> &measure) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(3);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const Result r = measure();
    if (write(fds[1], &r, sizeof r) != sizeof r) _exit(5);
    _exit(0);
  }
  close(fds[1]);
  Result r{};
  const bool got = read(fds[0], &r, sizeof r) == sizeof r;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!got) {
    std::fprintf(stderr, "a measurement failed\n");
    std::exit(1);
  }
  return r;
}

}  // namespace zelvo::bench
