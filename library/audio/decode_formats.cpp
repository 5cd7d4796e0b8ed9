/*
 * Turns one decoder input caps structure into a media subtype GUID plus a ZelvoWaveFormatEx record
 * with its extra bytes, and maps format tags to and from the subtypes built from them.
 * DecodeInputFromCaps picks a builder by structure name: FromWaveCodec copies a record the caps
 * already carry, FromTag builds a bare record from an integer tag, and FromKnownFormat looks the
 * name up in kKnownFormats. DecoderInputCaps lists the same names, so that table decides both what
 * the input template accepts and how those caps are parsed. SpeakerMask and DecodedPcmCaps
 * describe the PCM the decoder puts out.
 */
#include "audio/decode_formats.h"

#include <gst/audio/audio.h>

#include <cstring>

#include "platform/class_registry.h"

namespace zelvo {

namespace {

constexpr uint8_t kTagSubtypeTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Every built format starts with exactly this many bytes, and cbSize counts only the bytes after
// them.
constexpr size_t kWaveFormatBytes = sizeof(ZelvoWaveFormatEx);

// Missing, non-integer, zero and negative fields all read as 0, which the record uses for a value
// the caps do not give.
int IntField(const GstStructure *s, const char *name) {
  int value = 0;
  return gst_structure_get_int(s, name, &value) && value > 0 ? value : 0;
}

// A record of which the containers tell only the tag (and maybe channels
// and rate).
DecodeInputType FromTag(const GstStructure *s, int tag) {
  // Value-initialised, so bits, block align, byte rate and cbSize stay 0.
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
  // Both a parseable subtype string and a buffer-typed wave-format field are needed; if either is
  // missing, the result is nullopt before anything is copied.
  if (!id || !gst_structure_get(s, "wave-format", GST_TYPE_BUFFER, &record, nullptr)) return std::nullopt;
  DecodeInputType type;
  type.subtype = platform::GuidOfClassId(*id);
  type.format.resize(gst_buffer_get_size(record));
  gst_buffer_extract(record, 0, type.format.data(), type.format.size());
  // gst_structure_get handed over a reference of its own, which is released once the bytes are
  // copied.
  gst_buffer_unref(record);
  // The first test guards the cbSize read, because wave() is dereferenced only when a whole fixed
  // record is present; bytes beyond 18 plus cbSize are kept.
  if (type.format.size() < kWaveFormatBytes || type.format.size() < kWaveFormatBytes + type.wave()->cbSize)
    return std::nullopt;
  return type;
}

// Compressed formats the platform names, with the format tag decoders know
// them by. A tag of 0 means the format has a subtype GUID of its own.
struct KnownFormat {
  const char *caps_name;
  // Null for entries that are known only by their GUID.
  uint16_t (*tag)(const GstStructure *s);
  ZelvoGuid guid;
};

// Example: mpegversion 4 with stream-format raw gives 0x00FF. With no mpegversion and no layer,
// the defaults are version 1 and layer 0, giving 0x0050, as does any layer other than 3.
uint16_t MpegAudioTag(const GstStructure *s) {
  int version = 1, layer = 0;
  gst_structure_get_int(s, "mpegversion", &version);
  if (version == 2 || version == 4) {
    // AAC: with ADTS headers, or raw access units with their configuration
    // in the codec data.
    const char *format = gst_structure_get_string(s, "stream-format");
    return format && std::strcmp(format, "adts") == 0 ? 0x1600 : 0x00FF;
  }
  gst_structure_get_int(s, "layer", &layer);
  return layer == 3 ? 0x0055 : 0x0050;
}

uint16_t WmaTag(const GstStructure *s) {
  // A missing wmaversion keeps 2, and any version not listed also gives 0x0161.
  int version = 2;
  gst_structure_get_int(s, "wmaversion", &version);
  switch (version) {
    case 1:
      return 0x0160;
    case 3:
      return 0x0162;
    case 4:
      return 0x0163;
    default:
      return 0x0161;
  }
}

uint16_t AdpcmTag(const GstStructure *s) {
  const char *layout = gst_structure_get_string(s, "layout");
  if (layout && std::strcmp(layout, "microsoft") == 0) return 0x0002;
  if (layout && std::strcmp(layout, "dvi") == 0) return 0x0011;
  // Other or missing layouts give 0, which FromKnownFormat treats as a refusal.
  return 0;
}

// A tag fixed per caps name that ignores the structure.
template <uint16_t Tag>
uint16_t Fixed(const GstStructure *) {
  return Tag;
}

// Dolby Digital Plus has no format tag; decoders know its subtype.
constexpr ZelvoGuid kDolbyDigitalPlus = {0xA7FB87AF, 0x2D02, 0x42FB, {0xA4, 0xD4, 0x05, 0xCD, 0x93, 0x84, 0x3B, 0xDD}};

// Each name appears once, and DecoderInputCaps appends them in this order after the three generic
// names.
const KnownFormat kKnownFormats[] = {
    {"audio/mpeg", MpegAudioTag, {}},      {"audio/x-ac3", Fixed<0x2000>, {}},
    {"audio/ac3", Fixed<0x2000>, {}},      {"audio/x-eac3", nullptr, kDolbyDigitalPlus},
    {"audio/x-dts", Fixed<0x2001>, {}},    {"audio/x-flac", Fixed<0xF1AC>, {}},
    {"audio/x-vorbis", Fixed<0x674F>, {}}, {"audio/x-opus", Fixed<0x704F>, {}},
    {"audio/x-alaw", Fixed<0x0006>, {}},   {"audio/x-mulaw", Fixed<0x0007>, {}},
    {"audio/x-wma", WmaTag, {}},           {"audio/x-adpcm", AdpcmTag, {}},
    {"audio/x-gsm", Fixed<0x0031>, {}},    {"audio/x-ms-gsm", Fixed<0x0031>, {}},
};

// A record for a format the platform names: the tag, what the caps tell of
// channels, rate, bits, block size and bit rate, and the codec data as the
// record's extra bytes.
std::optional<DecodeInputType> FromKnownFormat(const GstStructure *s) {
  for (const KnownFormat &known : kKnownFormats) {
    if (!gst_structure_has_name(s, known.caps_name)) continue;
    const uint16_t tag = known.tag ? known.tag(s) : 0;
    // A tag function returning 0 refuses the stream; entries without a function skip this test.
    if (known.tag && tag == 0) return std::nullopt;
    GstBuffer *extra = nullptr;
    const GValue *data = gst_structure_get_value(s, "codec_data");
    if (data && G_VALUE_HOLDS(data, GST_TYPE_BUFFER)) extra = gst_value_get_buffer(data);
    const size_t extra_size = extra ? gst_buffer_get_size(extra) : 0;
    // Keeps the whole record within 0xFFFF bytes, so the cbSize cast below cannot wrap.
    if (extra_size > 0xFFFF - kWaveFormatBytes) return std::nullopt;
    ZelvoWaveFormatEx wave{};
    wave.wFormatTag = known.tag ? tag : 0xFFFE;
    wave.nChannels = uint16_t(IntField(s, "channels"));
    wave.nSamplesPerSec = uint32_t(IntField(s, "rate"));
    wave.wBitsPerSample = uint16_t(IntField(s, "depth"));
    wave.nBlockAlign = uint16_t(IntField(s, "block_align"));
    // Caps give bits per second; for example, 128000 becomes 16000 bytes per second.
    wave.nAvgBytesPerSec = uint32_t(IntField(s, "bitrate") / 8);
    wave.cbSize = uint16_t(extra_size);
    DecodeInputType type;
    type.subtype = known.tag ? SubtypeOfFormatTag(tag) : known.guid;
    type.format.resize(kWaveFormatBytes + extra_size);
    std::memcpy(type.format.data(), &wave, kWaveFormatBytes);
    if (extra_size) gst_buffer_extract(extra, 0, type.format.data() + kWaveFormatBytes, extra_size);
    return type;
  }
  return std::nullopt;
}

}  // namespace

// The caps are newly made and belong to the caller.
GstCaps *DecoderInputCaps() {
  GstCaps *caps = gst_caps_new_empty();
  for (const char *name : {kWaveCodecCaps, "audio/x-avi-unknown", "audio/x-unknown"})
    gst_caps_append_structure(caps, gst_structure_new_empty(name));
  for (const KnownFormat &known : kKnownFormats)
    gst_caps_append_structure(caps, gst_structure_new_empty(known.caps_name));
  return caps;
}

ZelvoGuid SubtypeOfFormatTag(uint16_t tag) {
  // The tag goes into Data1: for example, 0x0055 gives Data1 0x00000055, Data2 0 and Data3 0x0010,
  // followed by the shared tail.
  ZelvoGuid guid{tag, 0x0000, 0x0010, {}};
  std::memcpy(guid.Data4, kTagSubtypeTail, 8);
  return guid;
}

std::optional<uint16_t> FormatTagOfSubtype(const ZelvoGuid &subtype) {
  // This reverses SubtypeOfFormatTag; a Data1 above 0xFFFF or any other mismatch means the GUID
  // was not built from a tag.
  if (subtype.Data1 > 0xFFFF || subtype.Data2 != 0 || subtype.Data3 != 0x0010 ||
      std::memcmp(subtype.Data4, kTagSubtypeTail, 8) != 0)
    return std::nullopt;
  return uint16_t(subtype.Data1);
}

std::optional<DecodeInputType> DecodeInputFromCaps(const GstCaps *caps) {
  // Caps with zero structures or with several structures are refused.
  if (!caps || gst_caps_get_size(caps) != 1) return std::nullopt;
  const GstStructure *s = gst_caps_get_structure(caps, 0);
  int tag = 0;
  // A wave-codec structure never falls through, even when its record is rejected.
  if (gst_structure_has_name(s, kWaveCodecCaps)) return FromWaveCodec(s);
  // An avi-unknown structure whose codec_id is outside 1..0xFFFF falls through to FromKnownFormat,
  // which finds no table entry and returns nullopt.
  if (gst_structure_has_name(s, "audio/x-avi-unknown") && gst_structure_get_int(s, "codec_id", &tag) && tag > 0 &&
      tag <= 0xFFFF)
    return FromTag(s, tag);
  const char *codec = gst_structure_get_string(s, "codec-id");
  if (gst_structure_has_name(s, "audio/x-unknown") && codec && std::strcmp(codec, "A_MS/ACM") == 0 &&
      gst_structure_get_int(s, "format", &tag) && tag > 0 && tag <= 0xFFFF)
    return FromTag(s, tag);
  return FromKnownFormat(s);
}

bool IsExcludedSubtype(const ZelvoGuid &subtype) {
  // Subtypes not built from a tag, such as Dolby Digital Plus, are never excluded.
  const auto tag = FormatTagOfSubtype(subtype);
  if (!tag) return false;
  for (uint16_t excluded : {0x0001, 0x0003, 0x0092, 0x0240, 0x0241, 0x0009})
    if (*tag == excluded) return true;
  return false;
}

uint32_t SpeakerMask(int channels) {
  switch (channels) {
    case 1:
      return 0x4;
    case 2:
      return 0x3;
    case 3:
      return 0x7;
    case 4:
      return 0x107;
    case 5:
      return 0x37;
    case 6:
      return 0x3F;
    default:
      return 0;
  }
}

GstCaps *DecodedPcmCaps(int channels, int rate, int bits) {
  GstAudioFormat format;
  switch (bits) {
    case 8:
      format = GST_AUDIO_FORMAT_U8;
      break;
    case 16:
      format = GST_AUDIO_FORMAT_S16LE;
      break;
    case 24:
      format = GST_AUDIO_FORMAT_S24LE;
      break;
    case 32:
      format = GST_AUDIO_FORMAT_S32LE;
      break;
    default:
      return nullptr;
  }
  // This test comes after the sample-size switch, so an unsupported size fails first; counts from
  // 7 to 64 pass here with a speaker mask of 0.
  if (channels <= 0 || channels > 64 || rate <= 0) return nullptr;
  // The speaker masks use the bits both the wave format and the platform
  // give the same meaning (front left, right, centre, LFE, rear left,
  // rear right, rear centre).
  return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, gst_audio_format_to_string(format), "layout",
                             G_TYPE_STRING, "interleaved", "rate", G_TYPE_INT, rate, "channels", G_TYPE_INT, channels,
                             "channel-mask", GST_TYPE_BITMASK, guint64(SpeakerMask(channels)), nullptr);
}

}  // namespace zelvo
