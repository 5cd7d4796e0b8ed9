// CBaseFX: one effect of a channel's effect chain. Effects work in place on
// interleaved samples of the channel's format and never see a pipeline, so
// each one can be driven on a plain buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zelvo {

// The sample format an effect is set up for. `bits` is 8, 16, 24 or 32;
// `is_float` marks 32-bit IEEE float samples.
// The most channels the effects element passes.
inline constexpr int kMaxChannels = 8;

struct AudioFormat {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  bool is_float = false;

  int BytesPerSample() const { return bits / 8; }
  int BytesPerFrame() const { return channels * BytesPerSample(); }
  bool Known() const { return rate > 0 && channels > 0 && bits > 0; }
  bool operator==(const AudioFormat &) const = default;
};

class CBaseFX {
 public:
  virtual ~CBaseFX() = default;
  // Sets the effect up for `format`; false when it cannot work on it.
  virtual bool Init(const AudioFormat &format) = 0;
  // Copies the effect's parameter record into `record` (its type's record).
  virtual void GetParameters(void *record) const = 0;
  // Takes a parameter record of the effect's type. A record with a value
  // outside its documented range is refused whole: the old values stay.
  virtual void SetParameters(const void *record) = 0;
  // Processes `length` bytes in place; returns the bytes now valid, which
  // is never more than `length`.
  virtual size_t Process(uint8_t *buffer, size_t length) = 0;
  // The stream's format changed while the effect runs.
  virtual void FormatChanged(const AudioFormat &format) = 0;
};

// The effect of chain type `type` (1..8, see ZELVO_FX_*), not yet set up;
// null for other types.
std::unique_ptr<CBaseFX> MakeEffect(int32_t type);

}  // namespace zelvo
