// Aborts the test program when a scope is not left in time: a call that
// hangs fails the test at once instead of stalling the whole suite.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace zelvo::test {

class Watchdog {
 public:
  Watchdog(const char *what, int seconds)
      : thread_([this, what, seconds] {
          std::unique_lock lock(lock_);
          if (!left_cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return left_; })) {
            std::fprintf(stderr, "hung for %d s: %s\n", seconds, what);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(lock_);
      left_ = true;
    }
    left_cv_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

 private:
  std::mutex lock_;
  std::condition_variable left_cv_;
  bool left_ = false;
  std::thread thread_;  // last: starts once the fields above exist
};

}  // namespace zelvo::test
