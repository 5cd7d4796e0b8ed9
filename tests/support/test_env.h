// Shared helpers of the test programs: where the generated media is, and a
// way to wait for something while the calling thread's main context runs
// (graph events reach the library on it).
#pragma once

#include <functional>
#include <string>

namespace zelvo::test {

// Path of a generated media file ("clip.mp4"), below $ZELVO_TEST_MEDIA.
std::string MediaPath(const std::string &name);

// Iterates the thread-default main context until `done` returns true or
// `timeout_ms` passes; returns the last value of `done`.
bool RunMainContextUntil(const std::function<bool()> &done, int timeout_ms);

// Iterates the main context for `ms` milliseconds.
void RunMainContextFor(int ms);

}  // namespace zelvo::test
