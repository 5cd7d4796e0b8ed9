// zelvoaudiorenderer ("Zelvo Audio Renderer"): the sink of decode
// channels. It keeps every rendered byte in a FIFO from which the caller
// pulls, and offers the pipeline a clock whose time is the duration of the
// bytes pulled, so the pipeline runs as fast or as slowly as the caller
// takes the audio.
#pragma once

#include <gst/gst.h>

#include <cstdint>

namespace zelvo {

inline constexpr char kDecodeSinkFactory[] = "zelvoaudiorenderer";

// Registers the element type with GStreamer; idempotent.
void RegisterDecodeSink();

// Moves decoded audio out of the FIFO of decode sink `sink` into `buffer`.
// `length` is a byte count of raw samples (the negotiated format), or
// ZELVO_DATA_FLOAT | n for n bytes of 32-bit float. Returns the bytes
// written (for a float request: bytes of float), or ZELVO_DATA_ENDED once
// the stream has ended and the FIFO is empty. Whenever the FIFO holds no
// more than was asked for, the clock moves on by the duration asked for,
// which lets the next samples through. Never waits.
uint32_t DecodeSinkPull(GstElement *sink, void *buffer, uint32_t length);

}  // namespace zelvo
