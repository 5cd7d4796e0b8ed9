/*
 * Keeps the configuration options in the one LibraryState that Library() hands out. Setting an
 * option clamps the renderer kind and the stream count into their ranges. Getting an option
 * returns the stored value, or 0 for an option it does not know.
 */
#include "platform/library_state.h"

namespace zelvo {

// A function-local static is built once, on the first call, even across threads, so every caller
// shares this same state.
LibraryState &Library() {
  static LibraryState state;
  return state;
}

void SetConfigValue(uint32_t option, uint32_t value) {
  LibraryState &s = Library();
  switch (option) {
    case ZELVO_CONFIG_VIDEO_RENDERER:
      // Zero picks ZELVO_RENDERER_VMR7_WINDOWED, any value past ZELVO_RENDERER_NULL picks
      // ZELVO_RENDERER_VMR9_WINDOWED, and values in between are kept.
      s.renderer_kind = value == 0                    ? ZELVO_RENDERER_VMR7_WINDOWED
                        : value > ZELVO_RENDERER_NULL ? ZELVO_RENDERER_VMR9_WINDOWED
                                                      : value;
      break;
    case ZELVO_CONFIG_OWNER_WINDOW:
      s.default_owner = value;
      break;
    case ZELVO_CONFIG_VMR_STREAMS:
      // Kept within 1..15: 0 becomes 1 and 20 becomes 15.
      s.vmr_streams = value == 0 ? 1 : value > 15 ? 15 : value;
      break;
    case ZELVO_CONFIG_AUDIO_DEVICE:
      s.audio_device = value;
      break;
    case ZELVO_CONFIG_FLOAT_DSP:
      s.float_dsp = value != 0;
      break;
    default:
      break;
  }
}

uint32_t GetConfigValue(uint32_t option) {
  const LibraryState &s = Library();
  switch (option) {
    case ZELVO_CONFIG_VIDEO_RENDERER:
      return s.renderer_kind;
    case ZELVO_CONFIG_OWNER_WINDOW:
      return uint32_t(s.default_owner);
    case ZELVO_CONFIG_VMR_STREAMS:
      return s.vmr_streams;
    case ZELVO_CONFIG_AUDIO_DEVICE:
      return s.audio_device;
    case ZELVO_CONFIG_FLOAT_DSP:
      return s.float_dsp;
    default:
      return 0;
  }
}

}  // namespace zelvo
