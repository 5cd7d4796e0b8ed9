// ZelvoAudioDec: the "Zelvo Audio Decoder" filter, which decodes
// compressed audio with the loaded decoder plug-ins. Every graph created
// after a decoder plug-in was loaded has one; autoplugging offers it
// compressed audio before the platform's decoders.
#pragma once

#include <gst/gst.h>

namespace zelvo {

inline constexpr char kAudioDecoderFactory[] = "zelvoaudiodec";
inline constexpr char kAudioDecoderName[] = "Zelvo Audio Decoder";
inline constexpr char kAudioDecoderClassId[] = "{64A451A4-7323-4332-9DAD-179FACFD432C}";

// Registers the element type with GStreamer; idempotent.
void RegisterAudioDecoder();

}  // namespace zelvo
