// The caps, buffer sizes and stamping a custom source derives from the
// caller's format record and subtype, for every layout it knows, and the
// records it refuses.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <string>

#include "sources/custom_format.h"

namespace {

using zelvo::CustomFormat;
using zelvo::DescribeCustomStream;

// Keeps every field but the first fixed, so the audio tag or FOURCC alone tells the subtypes
// apart.
constexpr ZelvoGuid Base(uint32_t code) {
  return {code, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}
constexpr ZelvoGuid Rgb(uint32_t data1) {
  return {data1, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
}
// Packs the first character into the low byte, so Fourcc("YUY2") stores 'Y' in bits 0–7 and '2' in
// bits 24–31.
constexpr uint32_t Fourcc(const char *c) {
  return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 | uint32_t(uint8_t(c[2])) << 16 |
         uint32_t(uint8_t(c[3])) << 24;
}

class CustomFormats : public testing::Test {
 protected:
  // GStreamer must be initialised once before any caps are built or read.
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

// record.format points at this function's own copy of wave, which is valid only while
// DescribeCustomStream runs.
std::optional<CustomFormat> Audio(uint32_t tag, ZelvoWaveFormatEx wave) {
  ZelvoCustomStream record{};
  record.format_kind = ZELVO_CUSTOM_AUDIO;
  record.format = &wave;
  record.subtype = Base(tag);
  return DescribeCustomStream(record);
}

std::optional<CustomFormat> Video(const ZelvoGuid &subtype, int32_t width, int32_t height, uint16_t bits,
                                  int64_t frame_time = 400'000) {
  ZelvoVideoInfoHeader video{};
  // The default frame time of 400000 units of 100 ns is 40 ms, which the video cases expect as a
  // 25/1 framerate.
  video.AvgTimePerFrame = frame_time;
  // Header size 40, the given width, height and bit count, one plane, and every other field zero;
  // a negative height marks a top-down picture.
  video.bmiHeader = {40, width, height, 1, bits, 0, 0, 0, 0, 0, 0};
  ZelvoCustomStream record{};
  record.format = &video;
  record.subtype = subtype;
  return DescribeCustomStream(record);
}

// Returns the structure name for "name", otherwise the serialized field, or an empty string when
// the field is absent, so the MPEG cases expect "" for format.
std::string Field(const CustomFormat &format, const char *name) {
  const GstStructure *s = gst_caps_get_structure(format.caps.get(), 0);
  if (!strcmp(name, "name")) return gst_structure_get_name(s);
  const GValue *value = gst_structure_get_value(s, name);
  if (!value) return "";
  gchar *text = gst_value_serialize(value);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

TEST_F(CustomFormats, AudioLayouts) {
  struct Case {
    uint32_t tag;
    ZelvoWaveFormatEx wave;
    const char *name, *format;
    uint32_t bytes_per_second;
  };
  // PCM byte rates follow from channels, bits and rate, for example 2 × 16 / 8 × 44100 = 176400;
  // the compressed MPEG cases keep the record's own byte rate.
  const Case cases[] = {
      {1, {1, 2, 44100, 176400, 4, 16, 0}, "audio/x-raw", "S16LE", 176400},
      {1, {1, 1, 8000, 8000, 1, 8, 0}, "audio/x-raw", "U8", 8000},
      {1, {1, 2, 48000, 288000, 6, 24, 0}, "audio/x-raw", "S24LE", 288000},
      {1, {1, 6, 48000, 1152000, 24, 32, 0}, "audio/x-raw", "S32LE", 1152000},
      {3, {3, 2, 48000, 384000, 8, 32, 0}, "audio/x-raw", "F32LE", 384000},
      // The record's byte rate is wrong; the samples decide.
      {1, {1, 2, 44100, 1, 4, 16, 0}, "audio/x-raw", "S16LE", 176400},
      {0x55, {0x55, 2, 44100, 16000, 1, 0, 0}, "audio/mpeg", "", 16000},
      {0x50, {0x50, 2, 48000, 24000, 1, 0, 0}, "audio/mpeg", "", 24000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.format + " " + std::to_string(c.wave.nChannels));
    const std::optional<CustomFormat> f = Audio(c.tag, c.wave);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->audio);
    EXPECT_EQ(Field(*f, "name"), c.name);
    EXPECT_EQ(Field(*f, "format"), c.format);
    EXPECT_EQ(Field(*f, "channels"), std::to_string(c.wave.nChannels));
    EXPECT_EQ(Field(*f, "rate"), std::to_string(c.wave.nSamplesPerSec));
    EXPECT_EQ(f->bytes_per_second, c.bytes_per_second);
    EXPECT_EQ(f->buffer_size, c.bytes_per_second);  // one second
    EXPECT_TRUE(gst_caps_is_fixed(f->caps.get()));
  }
  EXPECT_EQ(Field(*Audio(0x55, {0x55, 2, 44100, 16000, 1, 0, 0}), "layer"), "3");
  // A six-channel layout carries a channel-mask in its caps.
  EXPECT_NE(Field(*Audio(1, {1, 6, 48000, 1152000, 24, 32, 0}), "channel-mask"), "");
}

TEST_F(CustomFormats, VideoLayouts) {
  struct Case {
    ZelvoGuid subtype;
    int32_t width, height;
    uint16_t bits;
    const char *format;
    uint32_t size;
    uint32_t flip_row_bytes;
  };
  // For 24-bit BGR at width 161 a row is 483 bytes, padded to 484. Bottom-up RGB reports its row
  // stride as flip_row_bytes, while top-down and YUV report 0. The 12-bit planar formats need 320
  // × 240 × 3 / 2 = 115200 bytes.
  const Case cases[] = {
      {Rgb(0xE436EB7D), 161, 100, 24, "BGR", 484 * 100, 484},  // bottom-up, rows padded to 4 bytes
      {Rgb(0xE436EB7E), 320, 240, 32, "BGRx", 320 * 240 * 4, 1280},
      {Rgb(0xE436EB7E), 320, -240, 32, "BGRx", 320 * 240 * 4, 0},  // top-down
      {Base(Fourcc("YUY2")), 320, 240, 16, "YUY2", 320 * 240 * 2, 0},
      {Base(Fourcc("UYVY")), 320, 240, 16, "UYVY", 320 * 240 * 2, 0},
      {Base(Fourcc("I420")), 320, 240, 12, "I420", 320 * 240 * 3 / 2, 0},
      {Base(Fourcc("YV12")), 320, 240, 12, "YV12", 320 * 240 * 3 / 2, 0},
      {Base(Fourcc("NV12")), 320, 240, 12, "NV12", 320 * 240 * 3 / 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.format);
    const std::optional<CustomFormat> f = Video(c.subtype, c.width, c.height, c.bits);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->audio);
    EXPECT_EQ(Field(*f, "name"), "video/x-raw");
    EXPECT_EQ(Field(*f, "format"), c.format);
    EXPECT_EQ(Field(*f, "width"), std::to_string(c.width));
    // A top-down picture has a negative height, but the caps carry its size.
    EXPECT_EQ(Field(*f, "height"), std::to_string(std::abs(c.height)));
    EXPECT_EQ(Field(*f, "framerate"), "25/1");
    EXPECT_EQ(f->buffer_size, c.size);
    EXPECT_EQ(f->flip_row_bytes, c.flip_row_bytes);
    EXPECT_EQ(f->frame_time, 400'000);
  }

  const std::optional<CustomFormat> h264 = Video(Base(Fourcc("H264")), 1920, 1080, 24, 333'667);
  ASSERT_TRUE(h264);
  EXPECT_EQ(Field(*h264, "name"), "video/x-h264");
  EXPECT_EQ(Field(*h264, "stream-format"), "byte-stream");
  // frame_time counts 100 ns units, so 333667 gives 10000000/333667 frames per second.
  EXPECT_EQ(Field(*h264, "framerate"), "10000000/333667");
  // Compressed buffers are sized as a 24-bit raw frame: 1920 × 3 × 1080 = 6220800 bytes.
  EXPECT_EQ(h264->buffer_size, 1920u * 3 * 1080);
  // Compressed video may leave the frame time to its parser.
  EXPECT_TRUE(Video(Base(Fourcc("H264")), 320, 240, 24, 0));
}

TEST_F(CustomFormats, RecordsThatCannotBeDescribed) {
  EXPECT_FALSE(Audio(0x1234, {0x1234, 2, 44100, 176400, 4, 16, 0}));  // unknown tag
  EXPECT_FALSE(Audio(1, {1, 0, 44100, 0, 0, 16, 0}));                 // no channels
  EXPECT_FALSE(Audio(1, {1, 2, 0, 0, 4, 16, 0}));                     // no rate
  EXPECT_FALSE(Audio(1, {1, 2, 44100, 0, 0, 12, 0}));                 // 12-bit PCM
  EXPECT_FALSE(Audio(3, {3, 2, 44100, 0, 0, 16, 0}));                 // 16-bit float
  EXPECT_FALSE(Video(Base(Fourcc("XVID")), 320, 240, 12));            // unknown FOURCC
  EXPECT_FALSE(Video(Rgb(0xE436EB7E), 0, 240, 32));                   // no width
  EXPECT_FALSE(Video(Rgb(0xE436EB7E), 320, 0, 32));                   // no height
  // Raw video needs a frame time, unlike the H.264 case, which passes with zero.
  EXPECT_FALSE(Video(Rgb(0xE436EB7E), 320, 240, 32, 0));              // raw video without frame time
  // A record with no format pointer is refused whatever its subtype.
  ZelvoCustomStream no_format{};
  no_format.subtype = Base(1);
  EXPECT_FALSE(DescribeCustomStream(no_format));
}

}  // namespace
