#include "audio/sample_convert.h"

#include <cmath>
#include <cstring>

namespace zelvo {

namespace {

// float to int32 toward zero. Values beyond the int32 range saturate and
// NaN becomes 0, so an out-of-range sample clips instead of wrapping to the
// opposite extreme.
int32_t Truncate(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

int32_t Read24(const uint8_t *p) {
  return int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
}

void Write24(uint8_t *p, int32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
}

void U8ToFloat(const uint8_t *in, float *out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = float(int(in[i]) - 128) / 128.0f;
}

void S16ToFloat(const uint8_t *in, float *out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int16_t s;
    std::memcpy(&s, in + 2 * i, 2);
    out[i] = float(s) / 32768.0f;
  }
}

void S24ToFloat(const uint8_t *in, float *out, size_t n) {
  for (size_t i = 0; i < n; ++i) out[i] = float(Read24(in + 3 * i)) / 8388608.0f;
}

void S32ToFloat(const uint8_t *in, float *out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int32_t s;
    std::memcpy(&s, in + 4 * i, 4);
    out[i] = float(s) / 2147483648.0f;
  }
}

void FloatToU8(const float *in, uint8_t *out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int32_t t = Truncate(in[i] * 128.0f);
    out[i] = t >= 128 ? 255 : t < -128 ? 0 : uint8_t(t + 128);
  }
}

void FloatToS16(const float *in, uint8_t *out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const int32_t t = Truncate(in[i] * 32768.0f);
    const int16_t s = int16_t(t > 32767 ? 32767 : t < -32768 ? -32768 : t);
    std::memcpy(out + 2 * i, &s, 2);
  }
}

void FloatToS24(const float *in, uint8_t *out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const float a = in[i] * 8388608.0f;
    const int32_t v = a <= -8388608.0f ? -8388608 : a >= 8388607.0f ? 8388607 : Truncate(a + 0.5f);
    Write24(out + 3 * i, v);
  }
}

void FloatToS32(const float *in, uint8_t *out, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const float a = in[i] * 2147483648.0f;
    int32_t v;
    if (a <= -2147483648.0f)
      v = INT32_MIN;
    else if (a >= 2147483648.0f)
      v = INT32_MAX;
    else
      v = Truncate(float(Truncate(a)) + 0.5f);
    std::memcpy(out + 4 * i, &v, 4);
  }
}

}  // namespace

bool IntToFloat(const void *input, float *output, size_t samples, int bytes_per_sample) {
  const auto *in = static_cast<const uint8_t *>(input);
  switch (bytes_per_sample) {
    case 1:
      U8ToFloat(in, output, samples);
      return true;
    case 2:
      S16ToFloat(in, output, samples);
      return true;
    case 3:
      S24ToFloat(in, output, samples);
      return true;
    case 4:
      S32ToFloat(in, output, samples);
      return true;
    default:
      return false;
  }
}

bool FloatToInt(const float *input, void *output, size_t samples, int bytes_per_sample) {
  auto *out = static_cast<uint8_t *>(output);
  switch (bytes_per_sample) {
    case 1:
      FloatToU8(input, out, samples);
      return true;
    case 2:
      FloatToS16(input, out, samples);
      return true;
    case 3:
      FloatToS24(input, out, samples);
      return true;
    case 4:
      FloatToS32(input, out, samples);
      return true;
    default:
      return false;
  }
}

}  // namespace zelvo
