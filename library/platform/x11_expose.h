// Exposure of windows (a covered part uncovered, a window mapped again),
// told on a thread of the library's own that reads a connection of its
// own, so that no host thread has to read X events for the library. On a
// server without backing store an exposed window shows only its
// background until someone draws it again.
#pragma once

#include <cstdint>
#include <functional>

namespace zelvo::platform {

// Calls `exposed` on the watching thread once for each group of Expose
// events of `window`. Returns a token for UnwatchExposures; 0 without a
// display.
uint64_t WatchExposures(uintptr_t window, std::function<void()> exposed);
// Stops one watch: once it returns, its callback is not running and never
// runs again. 0 is ignored. Not from inside a callback.
void UnwatchExposures(uint64_t token);

}  // namespace zelvo::platform
