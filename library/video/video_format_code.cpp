#include "video/video_format_code.h"

#include <cstdlib>
#include <string>

namespace zelvo {
namespace {

struct FormatEntry {
  VideoFormatCode code;
  GstVideoFormat format;
  uint32_t compression;  // BI_RGB (0) or the FOURCC of the subtype
  uint16_t bits_per_pixel;
};

constexpr uint32_t FourCc(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}

// YUYV and YUY2 name one layout; YUY2 comes last so it is the one a
// GStreamer YUY2 stream is reported as.
constexpr FormatEntry kFormats[] = {
    {ZELVO_VIDEO_FORMAT_RGB24, GST_VIDEO_FORMAT_BGR, 0, 24},
    {ZELVO_VIDEO_FORMAT_RGB32, GST_VIDEO_FORMAT_BGRx, 0, 32},
    {ZELVO_VIDEO_FORMAT_YUYV, GST_VIDEO_FORMAT_YUY2, FourCc("YUYV"), 16},
    {ZELVO_VIDEO_FORMAT_IYUV, GST_VIDEO_FORMAT_I420, FourCc("IYUV"), 12},
    {ZELVO_VIDEO_FORMAT_YVU9, GST_VIDEO_FORMAT_YVU9, FourCc("YVU9"), 9},
    {ZELVO_VIDEO_FORMAT_YV12, GST_VIDEO_FORMAT_YV12, FourCc("YV12"), 12},
    {ZELVO_VIDEO_FORMAT_NV12, GST_VIDEO_FORMAT_NV12, FourCc("NV12"), 12},
    {ZELVO_VIDEO_FORMAT_UYVY, GST_VIDEO_FORMAT_UYVY, FourCc("UYVY"), 16},
    {ZELVO_VIDEO_FORMAT_YUY2, GST_VIDEO_FORMAT_YUY2, FourCc("YUY2"), 16},
};

const FormatEntry *EntryOf(GstVideoFormat format) {
  const FormatEntry *found = nullptr;
  for (const FormatEntry &entry : kFormats)
    if (entry.format == format) found = &entry;
  return found;
}

}  // namespace

VideoFormatCode VideoFormatCodeOf(GstVideoFormat format) {
  const FormatEntry *entry = EntryOf(format);
  return entry ? entry->code : 0;
}

std::string VideoFormatCodeCapsFormats() {
  std::string list;
  for (const FormatEntry &entry : kFormats) {
    if (EntryOf(entry.format) != &entry) continue;  // YUY2 once
    list += list.empty() ? "{ " : ", ";
    list += gst_video_format_to_string(entry.format);
  }
  return list + " }";
}

ZelvoBitmapInfoHeader BitmapInfoHeaderOf(GstVideoFormat format, int32_t width, int32_t height) {
  ZelvoBitmapInfoHeader header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -std::abs(height);
  header.biPlanes = 1;
  GstVideoInfo video;
  const bool sized = width > 0 && height != 0 && format != GST_VIDEO_FORMAT_UNKNOWN &&
                     gst_video_info_set_format(&video, format, width, std::abs(height));
  if (sized) header.biSizeImage = uint32_t(GST_VIDEO_INFO_SIZE(&video));
  if (const FormatEntry *entry = EntryOf(format)) {
    header.biBitCount = entry->bits_per_pixel;
    header.biCompression = entry->compression;
  } else {
    // Outside the table: the GStreamer FOURCC, when the format has one, and
    // the average bits per pixel of a frame.
    header.biCompression = gst_video_format_to_fourcc(format);
    if (sized) header.biBitCount = uint16_t(header.biSizeImage * 8 / (uint64_t(width) * std::abs(height)));
  }
  return header;
}

}  // namespace zelvo
