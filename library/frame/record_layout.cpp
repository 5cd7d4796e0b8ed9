// Layout of the public records on x86-64 Linux (LP64). Hosts written in
// other languages, plug-ins and the player lay these records out by byte
// offset; any change to zelvo.h that moves a field breaks them, so it must
// fail the build here first.

#include <cstddef>

#include "zelvo.h"

// Scalar types the records and signatures are built from.
static_assert(sizeof(ChannelHandle) == 4);
static_assert(sizeof(ZelvoWindow) == 8);
static_assert(sizeof(VideoFormatCode) == 4);
static_assert(sizeof(void *) == 8, "the layouts below are those of LP64");

#define ZELVO_FIELD(record, field, offset) static_assert(offsetof(record, field) == (offset), #record "." #field)

// ZelvoGuid: 16 bytes.
static_assert(sizeof(ZelvoGuid) == 16);
ZELVO_FIELD(ZelvoGuid, Data1, 0);
ZELVO_FIELD(ZelvoGuid, Data2, 4);
ZELVO_FIELD(ZelvoGuid, Data3, 6);
ZELVO_FIELD(ZelvoGuid, Data4, 8);

// ZelvoRect and ZelvoNormalizedRect: 16 bytes each.
static_assert(sizeof(ZelvoRect) == 16);
ZELVO_FIELD(ZelvoRect, left, 0);
ZELVO_FIELD(ZelvoRect, top, 4);
ZELVO_FIELD(ZelvoRect, right, 8);
ZELVO_FIELD(ZelvoRect, bottom, 12);
static_assert(sizeof(ZelvoNormalizedRect) == 16);
ZELVO_FIELD(ZelvoNormalizedRect, left, 0);
ZELVO_FIELD(ZelvoNormalizedRect, top, 4);
ZELVO_FIELD(ZelvoNormalizedRect, right, 8);
ZELVO_FIELD(ZelvoNormalizedRect, bottom, 12);

// ZelvoBitmapInfoHeader: 40 bytes, the header of every bitmap block.
static_assert(sizeof(ZelvoBitmapInfoHeader) == 40);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biSize, 0);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biWidth, 4);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biHeight, 8);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biPlanes, 12);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biBitCount, 14);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biCompression, 16);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biSizeImage, 20);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biXPelsPerMeter, 24);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biYPelsPerMeter, 28);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biClrUsed, 32);
ZELVO_FIELD(ZelvoBitmapInfoHeader, biClrImportant, 36);

// ZelvoWaveFormatEx: 18 bytes, byte-packed, extra data at offset 18.
static_assert(sizeof(ZelvoWaveFormatEx) == 18);
static_assert(alignof(ZelvoWaveFormatEx) == 1);
ZELVO_FIELD(ZelvoWaveFormatEx, wFormatTag, 0);
ZELVO_FIELD(ZelvoWaveFormatEx, nChannels, 2);
ZELVO_FIELD(ZelvoWaveFormatEx, nSamplesPerSec, 4);
ZELVO_FIELD(ZelvoWaveFormatEx, nAvgBytesPerSec, 8);
ZELVO_FIELD(ZelvoWaveFormatEx, nBlockAlign, 12);
ZELVO_FIELD(ZelvoWaveFormatEx, wBitsPerSample, 14);
ZELVO_FIELD(ZelvoWaveFormatEx, cbSize, 16);

// ZelvoVideoInfoHeader: 88 bytes.
static_assert(sizeof(ZelvoVideoInfoHeader) == 88);
ZELVO_FIELD(ZelvoVideoInfoHeader, rcSource, 0);
ZELVO_FIELD(ZelvoVideoInfoHeader, rcTarget, 16);
ZELVO_FIELD(ZelvoVideoInfoHeader, dwBitRate, 32);
ZELVO_FIELD(ZelvoVideoInfoHeader, dwBitErrorRate, 36);
ZELVO_FIELD(ZelvoVideoInfoHeader, AvgTimePerFrame, 40);
ZELVO_FIELD(ZelvoVideoInfoHeader, bmiHeader, 48);

// OwnRendererCallbacks: three function pointers in this order.
static_assert(sizeof(OwnRendererCallbacks) == 24);
ZELVO_FIELD(OwnRendererCallbacks, OnClose, 0);
ZELVO_FIELD(OwnRendererCallbacks, OnFrame, 8);
ZELVO_FIELD(OwnRendererCallbacks, OnFormat, 16);

// ZelvoFileProcs: 32 bytes.
static_assert(sizeof(ZelvoFileProcs) == 32);
ZELVO_FIELD(ZelvoFileProcs, close, 0);
ZELVO_FIELD(ZelvoFileProcs, length, 8);
ZELVO_FIELD(ZelvoFileProcs, read, 16);
ZELVO_FIELD(ZelvoFileProcs, seek, 24);

// ZelvoCustomStream: 72 bytes.
static_assert(sizeof(ZelvoCustomStream) == 72);
ZELVO_FIELD(ZelvoCustomStream, format_kind, 0);
ZELVO_FIELD(ZelvoCustomStream, reserved, 4);
ZELVO_FIELD(ZelvoCustomStream, format, 8);
ZELVO_FIELD(ZelvoCustomStream, subtype, 16);
ZELVO_FIELD(ZelvoCustomStream, close, 32);
ZELVO_FIELD(ZelvoCustomStream, duration, 40);
ZELVO_FIELD(ZelvoCustomStream, fill, 48);
ZELVO_FIELD(ZelvoCustomStream, seek, 56);
ZELVO_FIELD(ZelvoCustomStream, user, 64);

// ZelvoStreamInfo: 24 bytes.
static_assert(sizeof(ZelvoStreamInfo) == 24);
ZELVO_FIELD(ZelvoStreamInfo, kind, 0);
ZELVO_FIELD(ZelvoStreamInfo, reserved, 4);
ZELVO_FIELD(ZelvoStreamInfo, name, 8);
ZELVO_FIELD(ZelvoStreamInfo, index, 16);
ZELVO_FIELD(ZelvoStreamInfo, enabled, 20);

// ZelvoChannelInfo: 28 bytes, height before width.
static_assert(sizeof(ZelvoChannelInfo) == 28);
ZELVO_FIELD(ZelvoChannelInfo, frame_rate, 0);
ZELVO_FIELD(ZelvoChannelInfo, video_height, 4);
ZELVO_FIELD(ZelvoChannelInfo, video_width, 8);
ZELVO_FIELD(ZelvoChannelInfo, audio_channels, 12);
ZELVO_FIELD(ZelvoChannelInfo, audio_sample_rate, 16);
ZELVO_FIELD(ZelvoChannelInfo, audio_bits_per_sample, 20);
ZELVO_FIELD(ZelvoChannelInfo, extensible, 24);
ZELVO_FIELD(ZelvoChannelInfo, reserved, 25);

// OverlayBitmap: 56 bytes, the bitmap pointer at 48.
static_assert(sizeof(OverlayBitmap) == 56);
ZELVO_FIELD(OverlayBitmap, show, 0);
ZELVO_FIELD(OverlayBitmap, source, 4);
ZELVO_FIELD(OverlayBitmap, dest, 20);
ZELVO_FIELD(OverlayBitmap, alpha, 36);
ZELVO_FIELD(OverlayBitmap, color_key, 40);
ZELVO_FIELD(OverlayBitmap, reserved, 44);
ZELVO_FIELD(OverlayBitmap, bitmap, 48);

// ColorRange: 20 bytes; ColorValues: 16 bytes, contrast first.
static_assert(sizeof(ColorRange) == 20);
ZELVO_FIELD(ColorRange, min_value, 0);
ZELVO_FIELD(ColorRange, max_value, 4);
ZELVO_FIELD(ColorRange, default_value, 8);
ZELVO_FIELD(ColorRange, step_size, 12);
ZELVO_FIELD(ColorRange, property, 16);
static_assert(sizeof(ColorValues) == 16);
ZELVO_FIELD(ColorValues, contrast, 0);
ZELVO_FIELD(ColorValues, brightness, 4);
ZELVO_FIELD(ColorValues, hue, 8);
ZELVO_FIELD(ColorValues, saturation, 12);

// Effect parameter records.
static_assert(sizeof(ZelvoFxWavesReverb) == 16);
ZELVO_FIELD(ZelvoFxWavesReverb, fInGain, 0);
ZELVO_FIELD(ZelvoFxWavesReverb, fReverbMix, 4);
ZELVO_FIELD(ZelvoFxWavesReverb, fReverbTime, 8);
ZELVO_FIELD(ZelvoFxWavesReverb, fHighFreqRTRatio, 12);

static_assert(sizeof(ZelvoFxParamEq) == 12);
ZELVO_FIELD(ZelvoFxParamEq, fCenter, 0);
ZELVO_FIELD(ZelvoFxParamEq, fBandwidth, 4);
ZELVO_FIELD(ZelvoFxParamEq, fGain, 8);

static_assert(sizeof(ZelvoFxChorus) == 28);
ZELVO_FIELD(ZelvoFxChorus, fWetDryMix, 0);
ZELVO_FIELD(ZelvoFxChorus, fDepth, 4);
ZELVO_FIELD(ZelvoFxChorus, fFeedback, 8);
ZELVO_FIELD(ZelvoFxChorus, fFrequency, 12);
ZELVO_FIELD(ZelvoFxChorus, lWaveform, 16);
ZELVO_FIELD(ZelvoFxChorus, fDelay, 20);
ZELVO_FIELD(ZelvoFxChorus, lPhase, 24);

static_assert(sizeof(ZelvoFxCompressor) == 24);
ZELVO_FIELD(ZelvoFxCompressor, fGain, 0);
ZELVO_FIELD(ZelvoFxCompressor, fAttack, 4);
ZELVO_FIELD(ZelvoFxCompressor, fRelease, 8);
ZELVO_FIELD(ZelvoFxCompressor, fThreshold, 12);
ZELVO_FIELD(ZelvoFxCompressor, fRatio, 16);
ZELVO_FIELD(ZelvoFxCompressor, fPredelay, 20);

static_assert(sizeof(ZelvoFxEcho) == 20);
ZELVO_FIELD(ZelvoFxEcho, fWetDryMix, 0);
ZELVO_FIELD(ZelvoFxEcho, fFeedback, 4);
ZELVO_FIELD(ZelvoFxEcho, fLeftDelay, 8);
ZELVO_FIELD(ZelvoFxEcho, fRightDelay, 12);
ZELVO_FIELD(ZelvoFxEcho, lPanDelay, 16);

static_assert(sizeof(ZelvoFxFlanger) == 28);
ZELVO_FIELD(ZelvoFxFlanger, fWetDryMix, 0);
ZELVO_FIELD(ZelvoFxFlanger, fDepth, 4);
ZELVO_FIELD(ZelvoFxFlanger, fFeedback, 8);
ZELVO_FIELD(ZelvoFxFlanger, fFrequency, 12);
ZELVO_FIELD(ZelvoFxFlanger, lWaveform, 16);
ZELVO_FIELD(ZelvoFxFlanger, fDelay, 20);
ZELVO_FIELD(ZelvoFxFlanger, lPhase, 24);

static_assert(sizeof(ZelvoFxTempo) == 12);
ZELVO_FIELD(ZelvoFxTempo, tempo, 0);
ZELVO_FIELD(ZelvoFxTempo, pitch, 4);
ZELVO_FIELD(ZelvoFxTempo, rate, 8);

static_assert(sizeof(ZelvoFxChannelMix) == 4);
ZELVO_FIELD(ZelvoFxChannelMix, mode, 0);

// Plug-in records.
static_assert(sizeof(ZelvoPluginInfo) == 16);
ZELVO_FIELD(ZelvoPluginInfo, tag, 0);
ZELVO_FIELD(ZelvoPluginInfo, kind, 4);
ZELVO_FIELD(ZelvoPluginInfo, data, 8);

static_assert(sizeof(ZelvoDecodeInput) == 24);
ZELVO_FIELD(ZelvoDecodeInput, subtype, 0);
ZELVO_FIELD(ZelvoDecodeInput, format, 16);

static_assert(sizeof(ZelvoDecodeContext) == 32);
ZELVO_FIELD(ZelvoDecodeContext, user, 0);
ZELVO_FIELD(ZelvoDecodeContext, close, 8);
ZELVO_FIELD(ZelvoDecodeContext, decode, 16);
ZELVO_FIELD(ZelvoDecodeContext, reserved, 24);

#undef ZELVO_FIELD
