// DelayLine: a power-of-two ring of float samples for one channel, read at
// whole or fractional delays behind the newest sample written.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace zelvo {

class DelayLine {
 public:
  // Room for delays up to `max_delay` samples; clears the contents.
  void Resize(size_t max_delay) {
    size_t size = 1;
    while (size < max_delay + 2) size <<= 1;
    ring_.assign(size, 0.0f);
    mask_ = size - 1;
    write_ = 0;
  }
  void Clear() { std::fill(ring_.begin(), ring_.end(), 0.0f); }
  void Write(float value) {
    ring_[write_] = value;
    write_ = (write_ + 1) & mask_;
  }
  // The sample written `delay` writes ago (1 = the newest).
  float Read(size_t delay) const { return ring_[(write_ - delay) & mask_]; }
  // Linear interpolation between whole delays; `delay` >= 1.
  float ReadFraction(float delay) const {
    const size_t whole = size_t(delay);
    const float fraction = delay - float(whole);
    const float a = Read(whole);
    const float b = Read(whole + 1);
    return a + (b - a) * fraction;
  }

 private:
  std::vector<float> ring_;
  size_t mask_ = 0;
  size_t write_ = 0;
};

}  // namespace zelvo
