// The sample-format conversions on plain buffers: the scale of each size,
// the clamping at both ends, truncation toward zero and the rounding rules
// of 24 and 32 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "audio/sample_convert.h"

namespace {

using zelvo::FloatToInt;
using zelvo::IntToFloat;

// One integer sample as little-endian bytes of the given size.
std::vector<uint8_t> Bytes(int64_t value, int size) {
  // Casting through uint64_t keeps the low `size` bytes of the two's-complement value, so -32768
  // at size 2 becomes the bytes 00 80, and -1 at size 3 becomes FF FF FF.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) bytes[size_t(i)] = uint8_t(uint64_t(value) >> (8 * i));
  return bytes;
}

// Reads little-endian bytes back as an integer: zero-extended when `is_unsigned` is set, otherwise
// sign-extended from the top byte.
int64_t Value(const std::vector<uint8_t> &bytes, bool is_unsigned) {
  uint64_t v = 0;
  for (size_t i = 0; i < bytes.size(); ++i) v |= uint64_t(bytes[i]) << (8 * i);
  if (is_unsigned) return int64_t(v);
  // The shift moves the sample's top byte to bit 63, and the arithmetic shift back spreads its
  // sign bit. For 3 bytes 00 00 80 the shift is 40, which gives -8388608.
  const int shift = 64 - 8 * int(bytes.size());
  return int64_t(v << shift) >> shift;
}

// One input sample of `size` bytes and the float it must give exactly, since the check is
// EXPECT_EQ.
struct IntCase {
  int size;
  int64_t sample;
  float expected;
};

// 8-bit input is unsigned around 128, so 255 gives 127/128 = 0.9921875. Wider sizes are signed and
// divided by 2^(bits-1).
TEST(SampleConvert, IntegerToFloatScalesEachSize) {
  const IntCase cases[] = {
      {1, 0, -1.0f},
      {1, 128, 0.0f},
      {1, 255, 0.9921875f},
      {2, -32768, -1.0f},
      {2, 0, 0.0f},
      {2, 32767, 32767.0f / 32768.0f},
      {3, -8388608, -1.0f},
      {3, 1, 1.0f / 8388608},
      {3, 8388607, 8388607.0f / 8388608.0f},
      {4, INT32_MIN, -1.0f},
      {4, -65536, -65536.0f / 2147483648.0f},
      {4, INT32_MAX, 1.0f},  // 2147483647 is 2^31 in single precision
  };
  for (const IntCase &c : cases) {
    // 99 is outside the -1..1 range, so a conversion that writes nothing fails the comparison.
    float out = 99.0f;
    ASSERT_TRUE(IntToFloat(Bytes(c.sample, c.size).data(), &out, 1, c.size));
    EXPECT_EQ(out, c.expected) << c.size << " bytes, sample " << c.sample;
  }
}

struct FloatCase {
  int size;
  float sample;
  int64_t expected;
};

TEST(SampleConvert, FloatToIntegerClampsAndRounds) {
  // NaN lands in the middle for 8 bits (128) and at zero for 32 bits.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const FloatCase cases[] = {
      // 8 bits: truncate, then 128 and above is 255, below -128 is 0.
      {1, 1.0f, 255},
      {1, 0.99f, 254},
      {1, 0.0f, 128},
      {1, -0.004f, 128},
      {1, -1.0f, 0},
      {1, -1.5f, 0},
      {1, 1e12f, 255},
      {1, nan, 128},
      // 16 bits: truncate and clamp.
      {2, 1.0f, 32767},
      {2, 0.5f, 16384},
      {2, -0.00002f, 0},
      {2, -1.0f, -32768},
      {2, 2.0f, 32767},
      {2, -1e12f, -32768},
      // 24 bits: clamp at the ends, otherwise truncate(a + 0.5).
      {3, 1.0f, 8388607},
      {3, -1.0f, -8388608},
      {3, 0.5f, 4194304},
      {3, 2.6f / 8388608, 3},
      {3, -1.7f / 8388608, -1},
      // 32 bits: clamp at the ends, otherwise truncate(truncate(a) + 0.5).
      {4, 1.0f, INT32_MAX},
      {4, -1.0f, INT32_MIN},
      {4, 0.5f, 1073741824},
      {4, 3.7f / 2147483648.0f, 3},
      {4, -3.7f / 2147483648.0f, -2},
      {4, nan, 0},
  };
  for (const FloatCase &c : cases) {
    // The 0xEE fill makes any byte the conversion leaves unwritten show up in the value read back.
    std::vector<uint8_t> out(size_t(c.size), 0xEE);
    ASSERT_TRUE(FloatToInt(&c.sample, out.data(), 1, c.size));
    // Only the 8-bit output is read as unsigned, matching the offset form it is written in.
    EXPECT_EQ(Value(out, c.size == 1), c.expected) << c.size << " bytes, sample " << c.sample;
  }
}

// Each 16-bit value s becomes s/32768, which single precision holds exactly. Scaling back and
// truncating must then return every value, both ends included.
TEST(SampleConvert, SixteenBitsSurviveARoundTrip) {
  std::vector<int16_t> samples;
  for (int s = -32768; s <= 32767; ++s) samples.push_back(int16_t(s));
  std::vector<float> floats(samples.size());
  std::vector<int16_t> back(samples.size());
  // The last argument is bytes per sample; the count before it is in samples, not bytes.
  ASSERT_TRUE(IntToFloat(samples.data(), floats.data(), samples.size(), 2));
  ASSERT_TRUE(FloatToInt(floats.data(), back.data(), floats.size(), 2));
  EXPECT_EQ(back, samples);
}

TEST(SampleConvert, OtherSizesAreLeftUntouched) {
  const uint8_t input[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  float floats[2] = {7.0f, 7.0f};
  uint8_t bytes[8];
  std::memset(bytes, 0xEE, sizeof bytes);
  // Sizes 0, 5 and 8 are not supported. Both directions must return false and leave their output
  // buffers as they were.
  for (int size : {0, 5, 8}) {
    EXPECT_FALSE(IntToFloat(input, floats, 1, size));
    EXPECT_FALSE(FloatToInt(floats, bytes, 1, size));
  }
  EXPECT_EQ(floats[0], 7.0f);
  EXPECT_EQ(bytes[0], 0xEE);
}

}  // namespace
