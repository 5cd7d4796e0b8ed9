// Caps of custom sources. Audio subtypes carry a format tag in the first
// field of the base GUID {0000TTTT-0000-0010-8000-00AA00389B71}; video
// subtypes are FOURCC GUIDs of the same form or the RGB GUIDs
// {E436EB7x-524F-11CE-9F53-0020AF0BA770}.
#include "sources/custom_format.h"

#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace zelvo {
namespace {

// The fixed Data4 bytes of the two GUID forms named at the top of the file; subtypes are matched
// against them byte for byte.
constexpr uint8_t kBaseTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr uint8_t kRgbTail[8] = {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70};

// The tag or FOURCC of a base-form GUID.
std::optional<uint32_t> BaseCode(const ZelvoGuid &guid) {
  // Only a GUID with Data2 zero, Data3 0x0010 and the base tail counts; its Data1 is then the
  // audio tag or the video FOURCC.
  if (guid.Data2 != 0 || guid.Data3 != 0x0010 || std::memcmp(guid.Data4, kBaseTail, 8) != 0) return {};
  return guid.Data1;
}

// Packs the first character into the low byte, so Fourcc("YUY2") is 0x59 | 0x55 << 8 | 0x59 << 16
// | 0x32 << 24 = 0x32595559, the same value the FOURCC GUID carries in Data1.
constexpr uint32_t Fourcc(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
         uint32_t(uint8_t(code[3])) << 24;
}

// --- audio ----------------------------------------------------------------

constexpr uint16_t kTagPcm = 0x0001, kTagFloat = 0x0003, kTagMpeg = 0x0050, kTagMp3 = 0x0055, kTagAdtsAac = 0x1610;

// The float tag takes only 32 or 64 bits; integer PCM is unsigned at 8 bits and signed
// little-endian above. Any other width gives UNKNOWN, which DescribeAudio turns into no format.
GstAudioFormat PcmFormat(uint16_t tag, uint16_t bits) {
  if (tag == kTagFloat)
    return bits == 32 ? GST_AUDIO_FORMAT_F32LE : bits == 64 ? GST_AUDIO_FORMAT_F64LE : GST_AUDIO_FORMAT_UNKNOWN;
  switch (bits) {
    case 8:
      return GST_AUDIO_FORMAT_U8;
    case 16:
      return GST_AUDIO_FORMAT_S16LE;
    case 24:
      return GST_AUDIO_FORMAT_S24LE;
    case 32:
      return GST_AUDIO_FORMAT_S32LE;
    default:
      return GST_AUDIO_FORMAT_UNKNOWN;
  }
}

// Rejects subtypes outside the base form and records with no channels or no rate. Uncompressed
// audio gets exact caps; the known compressed tags get MPEG caps plus the record's rate and
// channels.
std::optional<CustomFormat> DescribeAudio(const ZelvoWaveFormatEx &wave, const ZelvoGuid &subtype) {
  const std::optional<uint32_t> tag = BaseCode(subtype);
  if (!tag || wave.nChannels == 0 || wave.nSamplesPerSec == 0) return {};
  CustomFormat format;
  format.audio = true;
  if (*tag == kTagPcm || *tag == kTagFloat) {
    const GstAudioFormat sample = PcmFormat(uint16_t(*tag), wave.wBitsPerSample);
    if (sample == GST_AUDIO_FORMAT_UNKNOWN) return {};
    GstAudioInfo info;
    // With 16-bit stereo at 44100 Hz, the byte rate comes to 2 × 2 × 44100 = 176400, so each
    // buffer holds one second.
    gst_audio_info_set_format(&info, sample, int(wave.nSamplesPerSec), wave.nChannels, nullptr);
    format.caps.reset(gst_audio_info_to_caps(&info));
    // Times follow the samples themselves, whatever the record's rate says.
    format.bytes_per_second = uint64_t(wave.wBitsPerSample / 8) * wave.nChannels * wave.nSamplesPerSec;
  } else {
    // Here the byte rate is nAvgBytesPerSec as given, which may be 0. That leaves buffers
    // unstamped and falls back to the 64 KiB buffer below.
    GstCaps *caps = nullptr;
    switch (*tag) {
      case kTagMpeg:
        caps = gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, nullptr);
        break;
      case kTagMp3:
        caps = gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 1, "layer", G_TYPE_INT, 3, nullptr);
        break;
      case kTagAdtsAac:
        caps = gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 4, "stream-format", G_TYPE_STRING, "adts",
                                   nullptr);
        break;
      default:
        return {};
    }
    gst_caps_set_simple(caps, "rate", G_TYPE_INT, int(wave.nSamplesPerSec), "channels", G_TYPE_INT, int(wave.nChannels),
                        nullptr);
    format.caps.reset(caps);
    format.bytes_per_second = wave.nAvgBytesPerSec;
  }
  // One second of audio per buffer; a compressed stream without a rate
  // gets a buffer of a size its frames fit in.
  const uint64_t second = format.bytes_per_second ? format.bytes_per_second : 64 * 1024;
  // A rate above half of UINT32_MAX is refused rather than allocating buffers of that size.
  if (second > UINT32_MAX / 2) return {};
  format.buffer_size = uint32_t(second);
  return format;
}

// --- video ----------------------------------------------------------------

struct VideoSubtype {
  ZelvoGuid guid;
  const char *raw_format;  // GStreamer's name of the layout; null when compressed
  const char *compressed;  // caps of a compressed stream
  bool rgb;                // a DIB layout: bottom-up unless the height is negative
};

// Builds table GUIDs in the two forms: RGB GUIDs differ only in Data1, FOURCC GUIDs carry the code
// in Data1.
constexpr ZelvoGuid RgbGuid(uint32_t data1) {
  return {data1, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
}
constexpr ZelvoGuid FourccGuid(uint32_t fourcc) {
  return {fourcc, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// Two GUIDs may map to one layout, as IYUV and I420 do. The H264 FOURCC appears in both letter
// cases because lookup compares bytes exactly.
const VideoSubtype kVideoSubtypes[] = {
    {RgbGuid(0xE436EB7D), "BGR", nullptr, true},   // RGB24
    {RgbGuid(0xE436EB7E), "BGRx", nullptr, true},  // RGB32
    {FourccGuid(Fourcc("YUY2")), "YUY2", nullptr, false},
    {FourccGuid(Fourcc("UYVY")), "UYVY", nullptr, false},
    {FourccGuid(Fourcc("I420")), "I420", nullptr, false},
    {FourccGuid(Fourcc("IYUV")), "I420", nullptr, false},
    {FourccGuid(Fourcc("YV12")), "YV12", nullptr, false},
    {FourccGuid(Fourcc("NV12")), "NV12", nullptr, false},
    {FourccGuid(Fourcc("H264")), nullptr, "video/x-h264, stream-format=byte-stream", false},
    {FourccGuid(Fourcc("h264")), nullptr, "video/x-h264, stream-format=byte-stream", false},
};

const VideoSubtype *FindVideoSubtype(const ZelvoGuid &guid) {
  for (const VideoSubtype &entry : kVideoSubtypes)
    if (std::memcmp(&entry.guid, &guid, sizeof guid) == 0) return &entry;
  return nullptr;
}

// The rate is 10,000,000 / frame_time reduced by their gcd: a frame time of 400000 gives 25/1. A
// time whose reduced denominator exceeds G_MAXINT leaves the caps without a framerate.
void SetFrameRate(GstCaps *caps, int64_t frame_time) {
  if (frame_time <= 0) return;
  const int64_t divisor = std::gcd(int64_t(10'000'000), frame_time);
  if (frame_time / divisor > G_MAXINT) return;
  gst_caps_set_simple(caps, "framerate", GST_TYPE_FRACTION, int(10'000'000 / divisor), int(frame_time / divisor),
                      nullptr);
}

std::optional<CustomFormat> DescribeVideo(const ZelvoVideoInfoHeader &video, const ZelvoGuid &subtype) {
  const VideoSubtype *entry = FindVideoSubtype(subtype);
  const ZelvoBitmapInfoHeader &bitmap = video.bmiHeader;
  // A negative biHeight only marks a top-down picture, so the size check uses its magnitude.
  const int64_t width = bitmap.biWidth, height = std::llabs(int64_t(bitmap.biHeight));
  if (!entry || width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
  CustomFormat format;
  // A zero or negative AvgTimePerFrame becomes 0, which raw layouts reject just below.
  format.frame_time = video.AvgTimePerFrame > 0 ? video.AvgTimePerFrame : 0;
  if (entry->raw_format) {
    // A picture without a frame time would have no place on the clock.
    if (!format.frame_time) return {};
    GstVideoInfo info;
    if (!gst_video_info_set_format(&info, gst_video_format_from_string(entry->raw_format), guint(width), guint(height)))
      return {};
    format.caps.reset(gst_video_info_to_caps(&info));
    // One buffer is one whole picture in GStreamer's own layout, with its strides and planes.
    format.buffer_size = uint32_t(GST_VIDEO_INFO_SIZE(&info));
    // Only RGB with a positive height is bottom-up. Row length is GStreamer's stride for plane 0,
    // so flipping matches the buffer layout.
    if (entry->rgb && bitmap.biHeight > 0) {
      format.flip_row_bytes = uint32_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
      format.flip_rows = uint32_t(height);
    }
  } else {
    format.caps.reset(gst_caps_from_string(entry->compressed));
    gst_caps_set_simple(format.caps.get(), "width", G_TYPE_INT, int(width), "height", G_TYPE_INT, int(height), nullptr);
    // The picture size the caller declares, else room for a picture of
    // three bytes a pixel.
    const uint64_t row = (uint64_t(width) * bitmap.biBitCount + 31) / 32 * 4;
    // Rows are padded to 4 bytes: width 640 at 24 bits gives (15360 + 31) / 32 × 4 = 1920 bytes,
    // times 480 rows = 921600. The caller's biSizeImage wins when larger.
    uint64_t size = std::max<uint64_t>(row * height, bitmap.biSizeImage);
    if (size == 0) size = uint64_t(width) * height * 3;
    format.buffer_size = uint32_t(size);
  }
  SetFrameRate(format.caps.get(), format.frame_time);
  return format;
}

}  // namespace

std::optional<CustomFormat> DescribeCustomStream(const ZelvoCustomStream &stream) {
  // A record without a format block yields nothing. Any kind other than ZELVO_CUSTOM_AUDIO is read
  // as a video header.
  if (!stream.format) return {};
  if (stream.format_kind == ZELVO_CUSTOM_AUDIO)
    return DescribeAudio(*static_cast<const ZelvoWaveFormatEx *>(stream.format), stream.subtype);
  return DescribeVideo(*static_cast<const ZelvoVideoInfoHeader *>(stream.format), stream.subtype);
}

}  // namespace zelvo
