/*
 * Runs a monitor thread that sleeps while disarmed and otherwise waits on a condition variable
 * until the armed deadline. Arm replaces the step and deadline and wakes the thread; Disarm only
 * clears the flag, which the thread rechecks after each wake. A deadline that expires while still
 * armed prints the step, dumps every thread's stack through gdb and aborts. The destructor sets
 * stopping_, wakes the thread and joins it.
 */
#include "soak/watchdog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelvo::soak {
namespace {

void DumpStacks() {
  if (system("command -v gdb >/dev/null 2>&1") != 0) {
    std::fprintf(stderr, "watchdog: gdb is not installed; no stacks\n");
    return;
  }
  const std::string command = "gdb -p " + std::to_string(getpid()) +
                              " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt' "
                              "</dev/null 1>&2 2>/dev/null";
  if (system(command.c_str()) != 0) std::fprintf(stderr, "watchdog: gdb failed\n");
}

}  // namespace

// thread_ is the last member, so the mutex, flags and deadline are built before Run starts.
Watchdog::Watchdog() : thread_([this] { Run(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Watchdog::Arm(const std::string &step, std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    step_ = step;
    deadline_ = std::chrono::steady_clock::now() + limit;
    armed_ = true;
  }
  changed_.notify_all();
}

void Watchdog::Disarm() {
  std::lock_guard lock(mutex_);
  armed_ = false;
}

void Watchdog::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!armed_) {
      changed_.wait(lock);
      continue;
    }
    if (changed_.wait_until(lock, deadline_) != std::cv_status::timeout) continue;
    if (!armed_ || std::chrono::steady_clock::now() < deadline_) continue;
    const std::string step = step_;
    lock.unlock();  // the stacks show where the hung thread really waits
    std::fprintf(stderr, "\nwatchdog: HANG: %s did not finish in time\n", step.c_str());
    std::fflush(stderr);
    DumpStacks();
    std::abort();
  }
}

}  // namespace zelvo::soak
