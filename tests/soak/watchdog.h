// A deadline on the calling thread's current step. When a step overruns,
// the watchdog prints what was running, the stacks of every thread (through
// gdb, when installed) and aborts the process, so a hang is reported with
// its place instead of waiting for an outer timeout.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zelvo::soak {

class Watchdog {
 public:
  Watchdog();
  ~Watchdog();
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

  // Starts a deadline for `step`, replacing the previous one.
  void Arm(const std::string &step, std::chrono::milliseconds limit);
  void Disarm();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::string step_;
  std::chrono::steady_clock::time_point deadline_{};
  bool armed_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zelvo::soak
