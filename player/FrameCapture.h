// The picture the open medium shows, taken from the library's frame
// capture.
#pragma once

#include "zelvo.h"

#include <QImage>

// The frame the channel's main renderer shows, top row first; a null image
// when there is none (no channel, no video, no frame yet).
QImage CaptureChannelImage(ChannelHandle channel);
