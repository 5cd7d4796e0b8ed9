#include "platform/x11_expose.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace zelvo::platform {
namespace {

struct Watch {
  uintptr_t window;
  std::function<void()> exposed;
};

// The watching thread lives as long as the process once started. Its
// connection is used by that thread only; other threads hand it the
// windows to select through `pending_` and wake it through `wake_`.
class ExposeWatcher {
 public:
  static ExposeWatcher *Instance() {
    static ExposeWatcher *watcher = Start();
    return watcher;
  }

  uint64_t Add(uintptr_t window, std::function<void()> exposed) {
    uint64_t token;
    {
      std::lock_guard lock(lock_);
      token = ++last_token_;
      watches_[token] = Watch{window, std::move(exposed)};
      pending_.push_back(window);
    }
    Wake();
    return token;
  }

  void Remove(uint64_t token) {
    // Taken while callbacks run: none is running once we have it.
    std::lock_guard calling(calling_);
    std::lock_guard lock(lock_);
    watches_.erase(token);
  }

 private:
  static ExposeWatcher *Start() {
    Display *display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
      XCloseDisplay(display);
      return nullptr;
    }
    auto *watcher = new ExposeWatcher(display, wake);
    std::thread([watcher] { watcher->Run(); }).detach();
    return watcher;
  }

  ExposeWatcher(Display *display, int wake) : display_(display), wake_(wake) {}

  void Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
  }

  void Run() {
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_, POLLIN, 0}};
    for (;;) {
      SelectPending();
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == Expose && event.xexpose.count == 0) Tell(event.xexpose.window);
      }
      poll(fds, 2, -1);
      if (fds[1].revents & POLLIN) {
        uint64_t count;
        [[maybe_unused]] const ssize_t got = read(wake_, &count, sizeof count);
      }
    }
  }

  void SelectPending() {
    std::vector<uintptr_t> windows;
    {
      std::lock_guard lock(lock_);
      windows.swap(pending_);
    }
    // A window that is gone already gives BadWindow, which the library's
    // error handler ignores.
    for (uintptr_t window : windows) XSelectInput(display_, window, ExposureMask);
    if (!windows.empty()) XFlush(display_);
  }

  void Tell(uintptr_t window) {
    std::lock_guard calling(calling_);
    std::vector<std::function<void()>> callbacks;
    {
      std::lock_guard lock(lock_);
      for (const auto &[token, watch] : watches_)
        if (watch.window == window) callbacks.push_back(watch.exposed);
    }
    for (const auto &callback : callbacks) callback();
  }

  Display *const display_;
  const int wake_;
  std::mutex calling_;  // held while callbacks run
  std::mutex lock_;     // guards the members below
  uint64_t last_token_ = 0;
  std::map<uint64_t, Watch> watches_;
  std::vector<uintptr_t> pending_;
};

}  // namespace

uint64_t WatchExposures(uintptr_t window, std::function<void()> exposed) {
  ExposeWatcher *watcher = ExposeWatcher::Instance();
  return watcher && window ? watcher->Add(window, std::move(exposed)) : 0;
}

void UnwatchExposures(uint64_t token) {
  if (ExposeWatcher *watcher = token ? ExposeWatcher::Instance() : nullptr) watcher->Remove(token);
}

}  // namespace zelvo::platform
