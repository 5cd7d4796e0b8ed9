// The picture the open medium shows, taken from the library's frame
// capture. The capture export is looked up at run time (LibraryLookup.h):
// on a library build without it there is no picture to take.
#pragma once

#include "zelvo.h"

#include <QImage>

// The frame the channel's main renderer shows, top row first; a null image
// when there is none (no channel, no video, no frame yet, or no capture in
// this library build).
QImage CaptureChannelImage(ChannelHandle channel);
// Whether the library offers the frame capture.
bool FrameCaptureAvailable();
