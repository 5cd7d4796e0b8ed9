// DVD time codes: a u32 holding hours, minutes, seconds and frames in its
// bytes 0..3 (the layout callers know as an HMSF time code), and their
// conversions to seconds and to 100-ns units.
#pragma once

#include <cstdint>
#include <optional>

namespace zelvo {

constexpr uint32_t MakeHmsf(uint32_t hours, uint32_t minutes, uint32_t seconds, uint32_t frames) {
  return (hours & 0xFF) | (minutes & 0xFF) << 8 | (seconds & 0xFF) << 16 | (frames & 0xFF) << 24;
}

// Whole seconds to a time code with frames 0; nullopt for a negative time
// or one of 256 hours or more, which a time code cannot hold (cutting the
// hours would jump somewhere else).
constexpr std::optional<uint32_t> SecondsToHmsf(int64_t seconds) {
  if (seconds < 0 || seconds >= 256 * 3600) return std::nullopt;
  const auto s = uint32_t(seconds);
  return MakeHmsf(s / 3600, (s % 3600) / 60, s % 60, 0);
}

// Whole seconds of a time code; the frames byte is ignored.
constexpr uint32_t HmsfSeconds(uint32_t hmsf) {
  return (hmsf & 0xFF) * 3600 + (hmsf >> 8 & 0xFF) * 60 + (hmsf >> 16 & 0xFF);
}

// 100-ns units of a time code, in 64 bits so that long titles keep their
// full length.
constexpr int64_t HmsfToUnits(uint32_t hmsf) { return int64_t(HmsfSeconds(hmsf)) * 10'000'000; }

}  // namespace zelvo
