// The process-wide state behind the exported interface: the initialised
// flag, the last error code, the default owner window and the configuration
// options. One value each for the whole process, as callers expect (the
// error code is not per thread); any thread may read or store them.
#pragma once

#include <atomic>
#include <cstdint>

#include "zelvo.h"

namespace zelvo {

struct LibraryState {
  std::atomic<uint32_t> initialised = 0;
  std::atomic<uint32_t> last_error = ZELVO_OK;
  std::atomic<ZelvoWindow> default_owner = 0;
  std::atomic<uint32_t> renderer_kind = ZELVO_RENDERER_VMR7_WINDOWED;
  std::atomic<uint32_t> vmr_streams = 1;
  std::atomic<uint32_t> audio_device = ZELVO_AUDIO_DEFAULT_DEVICE;
  std::atomic<uint32_t> float_dsp = 0;
};

LibraryState &Library();

inline void StoreError(uint32_t code) { Library().last_error = code; }
inline bool IsInitialised() { return Library().initialised != 0; }
// What an export returns for a step inside the library: 1 when it
// succeeded, 0 when it failed.
inline uint32_t ExportResult(bool succeeded) { return succeeded ? 1 : 0; }

// Option values as they are stored (clamped); unknown options are ignored.
void SetConfigValue(uint32_t option, uint32_t value);
uint32_t GetConfigValue(uint32_t option);

}  // namespace zelvo
