// DenormalGuard: while it lives, the calling thread treats denormal floats
// as zero. Feedback loops (reverb combs, echo, filters) decay toward such
// tiny values after the sound stops, and computing with them costs the CPU
// many times the normal price.
#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace zelvo {

class DenormalGuard {
 public:
#if defined(__SSE__) || defined(__x86_64__)
  // Flush-to-zero (bit 15) and denormals-are-zero (bit 6).
  DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
  ~DenormalGuard() { _mm_setcsr(saved_); }

 private:
  unsigned saved_;
#else
  DenormalGuard() = default;
#endif
  DenormalGuard(const DenormalGuard &) = delete;
  DenormalGuard &operator=(const DenormalGuard &) = delete;
};

}  // namespace zelvo
