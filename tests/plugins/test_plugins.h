// Where the test plug-in modules are: bin/test-plugins/ next to the test
// program.
#pragma once

#include <unistd.h>

#include <string>

namespace zelvo::test {

inline std::string PluginPath(const std::string &module) {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, size_t(n)) : std::string(".");
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/test-plugins/" + module + ".so";
}

}  // namespace zelvo::test
