#include "soak/process_probe.h"

#include <X11/Xlib.h>
#include <dirent.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace zelvo::soak {
namespace {

int CountEntries(const char *directory) {
  DIR *dir = opendir(directory);
  if (!dir) return -1;
  int count = 0;
  while (const dirent *entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count - (std::string(directory) == "/proc/self/fd" ? 1 : 0);  // the listing's own
}

int64_t ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  return -1;
}

int CountWindows(Display *display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &n)) return 0;
  int count = 1;
  for (unsigned int i = 0; i < n; ++i) count += CountWindows(display, children[i]);
  if (children) XFree(children);
  return count;
}

void ListTree(Display *display, Window window, Window parent, std::ostringstream *out) {
  char *name = nullptr;
  XFetchName(display, window, &name);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  *out << "  0x" << std::hex << window << " in 0x" << parent << std::dec << ' ' << attributes.width << 'x'
       << attributes.height << (attributes.map_state == IsViewable ? " shown" : " hidden") << " \""
       << (name ? name : "") << "\"\n";
  if (name) XFree(name);
  Window root = 0, up = 0, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(display, window, &root, &up, &children, &n)) return;
  for (unsigned int i = 0; i < n; ++i) ListTree(display, children[i], window, out);
  if (children) XFree(children);
}

}  // namespace

ProcessProbe::ProcessProbe() : display_(XOpenDisplay(nullptr)) {}

ProcessProbe::~ProcessProbe() {
  if (display_) XCloseDisplay(static_cast<Display *>(display_));
}

ResourceCounts ProcessProbe::Count() const {
  ResourceCounts counts;
  // Memory freed but kept by the allocator (per-thread arenas of threads
  // that came and went) is not a leak: hand it back before measuring, so
  // the resident set follows what is still allocated.
  malloc_trim(0);
  counts.resident_kib = ResidentKib();
  counts.threads = CountEntries("/proc/self/task");
  counts.file_descriptors = CountEntries("/proc/self/fd");
  if (display_) {
    auto *display = static_cast<Display *>(display_);
    XSync(display, False);
    counts.x_windows = CountWindows(display, DefaultRootWindow(display));
  }
  return counts;
}

std::string ProcessProbe::ListWindows() const {
  std::ostringstream out;
  if (display_) {
    auto *display = static_cast<Display *>(display_);
    ListTree(display, DefaultRootWindow(display), 0, &out);
  }
  return out.str();
}

std::string Describe(const ResourceCounts &counts) {
  std::ostringstream text;
  text << "rss " << counts.resident_kib / 1024.0 << " MiB, " << counts.threads << " threads, "
       << counts.file_descriptors << " fds, " << counts.x_windows << " X windows";
  return text.str();
}

}  // namespace zelvo::soak
