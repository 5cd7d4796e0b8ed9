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

// What a step inside the library says to the export that called it:
// success, or failure with the error code the export stores. A failure
// with ZELVO_OK has no code of its own and leaves the last error as it was.
struct Result {
  bool ok = true;
  uint32_t error = ZELVO_OK;

  static constexpr Result Success() { return {}; }
  static constexpr Result Failure(uint32_t code = ZELVO_OK) { return {false, code}; }
  explicit constexpr operator bool() const { return ok; }
};

// The one place a step's failure becomes the last error; gives whether the
// step succeeded.
inline bool Report(Result result) {
  if (!result.ok && result.error != ZELVO_OK) StoreError(result.error);
  return result.ok;
}

// What an export returns for a step inside the library: 1 when it
// succeeded, 0 when it failed (after storing the failure's code).
inline uint32_t ExportResult(bool succeeded) { return succeeded ? 1 : 0; }
inline uint32_t ExportResult(Result result) { return ExportResult(Report(result)); }

// Option values as they are stored (clamped); unknown options are ignored.
void SetConfigValue(uint32_t option, uint32_t value);
uint32_t GetConfigValue(uint32_t option);

}  // namespace zelvo
