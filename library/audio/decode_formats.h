// Formats of the plug-in audio decoder. Its input: compressed audio
// described the way decoder plug-ins understand it, a media subtype GUID
// and a WAVEFORMATEX record. Its output: integer PCM.
//
// Caps taken as decoder input (anything else is not offered to plug-ins):
//   audio/x-zelvo-wave, subtype=(string){GUID}, wave-format=(buffer)R
//       R is a ZelvoWaveFormatEx followed by its cbSize extra bytes; the
//       library's own form for compressed audio with a known record.
//   audio/x-avi-unknown, codec_id=(int)T
//       an AVI stream whose format tag T the platform does not know;
//   audio/x-unknown, codec-id=(string)A_MS/ACM, format=(int)T
//       the same in a Matroska file.
// For the last two the subtype is {0000TTTT-0000-0010-8000-00AA00389B71}
// and the record carries tag T, with channels and rate taken from the caps'
// "channels" and "rate" fields where present (0 otherwise: the containers
// do not tell).
//   Compressed formats the platform names (audio/mpeg, audio/x-ac3,
//   audio/x-eac3, audio/x-dts, audio/x-flac, audio/x-vorbis, audio/x-opus,
//   audio/x-alaw, audio/x-mulaw, audio/x-wma, audio/x-adpcm, audio/x-gsm):
//       the format tag decoders know them by (MPEG layer 1/2 0x0050, layer 3
//       0x0055, AAC 0x00FF raw or 0x1600 ADTS, AC-3 0x2000, DTS 0x2001,
//       FLAC 0xF1AC, Vorbis 0x674F, Opus 0x704F, A-law 0x0006, mu-law
//       0x0007, WMA 0x0160-0x0163, ADPCM 0x0002/0x0011, GSM 0x0031), or for
//       E-AC-3 the Dolby Digital Plus subtype with tag 0xFFFE; channels,
//       rate, depth, block_align and bitrate where the caps tell; the codec
//       data as the record's extra bytes.
#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/class_registry.h"
#include "zelvo.h"

namespace zelvo {

inline constexpr char kWaveCodecCaps[] = "audio/x-zelvo-wave";

struct DecodeInputType {
  ZelvoGuid subtype{};
  std::vector<uint8_t> format;  // a ZelvoWaveFormatEx and its extra bytes
  const ZelvoWaveFormatEx *wave() const { return reinterpret_cast<const ZelvoWaveFormatEx *>(format.data()); }
};

// The subtype of a format tag: {0000TTTT-0000-0010-8000-00AA00389B71}.
ZelvoGuid SubtypeOfFormatTag(uint16_t tag);
// The format tag of a subtype of that form; nullopt for other subtypes.
std::optional<uint16_t> FormatTagOfSubtype(const ZelvoGuid &subtype);

// nullopt for caps that are not of the forms above or whose record is
// malformed (shorter than 18 bytes plus cbSize).
std::optional<DecodeInputType> DecodeInputFromCaps(const GstCaps *caps);

// Every caps name above, for the decoder's input template.
GstCaps *DecoderInputCaps();

// Uncompressed subtypes the decoder never takes: PCM, IEEE float and the
// tags 0x0092, 0x0240, 0x0241 and 0x0009.
bool IsExcludedSubtype(const ZelvoGuid &subtype);

// The speaker mask of a channel count: 1 -> 0x4, 2 -> 0x3, 3 -> 0x7,
// 4 -> 0x107, 5 -> 0x37, 6 -> 0x3F, any other -> 0 (unpositioned).
uint32_t SpeakerMask(int channels);

// Interleaved integer PCM caps (U8, S16LE, S24LE, S32LE); null for other
// sample sizes or a count or rate of 0 or less.
GstCaps *DecodedPcmCaps(int channels, int rate, int bits);

}  // namespace zelvo
