// What a long-running host of the library watches for leaks: its resident
// set, its threads and open file descriptors, and the windows on its X
// display. Read from /proc and the X server, never from the library.
#pragma once

#include <cstdint>
#include <string>

namespace zelvo::soak {

struct ResourceCounts {
  int64_t resident_kib = 0;
  int threads = 0;
  int file_descriptors = 0;
  int x_windows = 0;  // every window on the display, the root's tree walked
};

class ProcessProbe {
 public:
  // Opens its own connection to $DISPLAY for counting windows; without one
  // the window count stays 0.
  ProcessProbe();
  ~ProcessProbe();
  ProcessProbe(const ProcessProbe &) = delete;
  ProcessProbe &operator=(const ProcessProbe &) = delete;

  ResourceCounts Count() const;
  // One line per window on the display: id, parent and name, for telling
  // which window was left behind.
  std::string ListWindows() const;

 private:
  void *display_ = nullptr;
};

std::string Describe(const ResourceCounts &counts);

}  // namespace zelvo::soak
