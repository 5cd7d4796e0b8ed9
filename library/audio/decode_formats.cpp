#include "audio/decode_formats.h"

#include <gst/audio/audio.h>

#include <cstring>

#include "platform/class_registry.h"

namespace zelvo {

namespace {

constexpr uint8_t kTagSubtypeTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr size_t kWaveFormatBytes = sizeof(ZelvoWaveFormatEx);

int IntField(const GstStructure *s, const char *name) {
  int value = 0;
  return gst_structure_get_int(s, name, &value) && value > 0 ? value : 0;
}

// A record of which the containers tell only the tag (and maybe channels
// and rate).
DecodeInputType FromTag(const GstStructure *s, int tag) {
  ZelvoWaveFormatEx wave{};
  wave.wFormatTag = uint16_t(tag);
  wave.nChannels = uint16_t(IntField(s, "channels"));
  wave.nSamplesPerSec = uint32_t(IntField(s, "rate"));
  DecodeInputType type;
  type.subtype = SubtypeOfFormatTag(uint16_t(tag));
  type.format.resize(kWaveFormatBytes);
  std::memcpy(type.format.data(), &wave, kWaveFormatBytes);
  return type;
}

std::optional<DecodeInputType> FromWaveCodec(const GstStructure *s) {
  const char *subtype = gst_structure_get_string(s, "subtype");
  const auto id = subtype ? platform::ParseClassId(subtype) : std::nullopt;
  GstBuffer *record = nullptr;
  if (!id || !gst_structure_get(s, "wave-format", GST_TYPE_BUFFER, &record, nullptr)) return std::nullopt;
  DecodeInputType type;
  type.subtype = GuidOfClassId(*id);
  type.format.resize(gst_buffer_get_size(record));
  gst_buffer_extract(record, 0, type.format.data(), type.format.size());
  gst_buffer_unref(record);
  if (type.format.size() < kWaveFormatBytes ||
      type.format.size() < kWaveFormatBytes + type.wave()->cbSize)
    return std::nullopt;
  return type;
}

}  // namespace

ZelvoGuid GuidOfClassId(const platform::ClassId &id) {
  const auto &b = id.bytes;
  ZelvoGuid guid;
  guid.Data1 = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  guid.Data2 = uint16_t(b[4] << 8 | b[5]);
  guid.Data3 = uint16_t(b[6] << 8 | b[7]);
  std::memcpy(guid.Data4, &b[8], 8);
  return guid;
}

ZelvoGuid SubtypeOfFormatTag(uint16_t tag) {
  ZelvoGuid guid{tag, 0x0000, 0x0010, {}};
  std::memcpy(guid.Data4, kTagSubtypeTail, 8);
  return guid;
}

std::optional<uint16_t> FormatTagOfSubtype(const ZelvoGuid &subtype) {
  if (subtype.Data1 > 0xFFFF || subtype.Data2 != 0 || subtype.Data3 != 0x0010 ||
      std::memcmp(subtype.Data4, kTagSubtypeTail, 8) != 0)
    return std::nullopt;
  return uint16_t(subtype.Data1);
}

std::optional<DecodeInputType> DecodeInputFromCaps(const GstCaps *caps) {
  if (!caps || gst_caps_get_size(caps) != 1) return std::nullopt;
  const GstStructure *s = gst_caps_get_structure(caps, 0);
  int tag = 0;
  if (gst_structure_has_name(s, kWaveCodecCaps)) return FromWaveCodec(s);
  if (gst_structure_has_name(s, "audio/x-avi-unknown") && gst_structure_get_int(s, "codec_id", &tag) &&
      tag > 0 && tag <= 0xFFFF)
    return FromTag(s, tag);
  const char *codec = gst_structure_get_string(s, "codec-id");
  if (gst_structure_has_name(s, "audio/x-unknown") && codec && std::strcmp(codec, "A_MS/ACM") == 0 &&
      gst_structure_get_int(s, "format", &tag) && tag > 0 && tag <= 0xFFFF)
    return FromTag(s, tag);
  return std::nullopt;
}

bool IsExcludedSubtype(const ZelvoGuid &subtype) {
  const auto tag = FormatTagOfSubtype(subtype);
  if (!tag) return false;
  for (uint16_t excluded : {0x0001, 0x0003, 0x0092, 0x0240, 0x0241, 0x0009})
    if (*tag == excluded) return true;
  return false;
}

uint32_t SpeakerMask(int channels) {
  switch (channels) {
    case 1: return 0x4;
    case 2: return 0x3;
    case 3: return 0x7;
    case 4: return 0x107;
    case 5: return 0x37;
    case 6: return 0x3F;
    default: return 0;
  }
}

GstCaps *DecodedPcmCaps(int channels, int rate, int bits) {
  GstAudioFormat format;
  switch (bits) {
    case 8: format = GST_AUDIO_FORMAT_U8; break;
    case 16: format = GST_AUDIO_FORMAT_S16LE; break;
    case 24: format = GST_AUDIO_FORMAT_S24LE; break;
    case 32: format = GST_AUDIO_FORMAT_S32LE; break;
    default: return nullptr;
  }
  if (channels <= 0 || channels > 64 || rate <= 0) return nullptr;
  // The speaker masks use the bits both the wave format and the platform
  // give the same meaning (front left, right, centre, LFE, rear left,
  // rear right, rear centre).
  return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, gst_audio_format_to_string(format),
                             "layout", G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, rate,
                             "channels", G_TYPE_INT, channels, "channel-mask", GST_TYPE_BITMASK,
                             guint64(SpeakerMask(channels)), nullptr);
}

}  // namespace zelvo
