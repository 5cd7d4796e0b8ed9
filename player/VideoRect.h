// Where the picture goes inside a video window, and where seeking commands
// land: arithmetic of the transport controls, without widgets.
#pragma once

#include "CommonTypes.h"

#include <array>
#include <cstdint>
#include <optional>

struct VideoRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const VideoRect &) const = default;
};

// The largest rectangle of the shape `mode` gives a video of videoWidth x
// videoHeight that fits a window of windowWidth x windowHeight, centred
// along the other axis (letterbox or pillarbox). Other shapes than
// amOriginal keep the video's width and make its height fit the ratio.
// None when the video's size is not known (0).
std::optional<VideoRect> ComputeVideoRect(int videoWidth, int videoHeight, int windowWidth, int windowHeight,
                                          TAspectMode mode);

// The four values Zelvo_ChannelResizeWindow takes for the picture at `rect`
// with the video renderer kind `rendererKind` (ZELVO_RENDERER_*): the
// windowless kinds read (left, top, right, bottom), the others (left, top,
// width, height).
std::array<int, 4> RendererRectangle(const VideoRect &rect, uint32_t rendererKind);

// The point of the picture placed at `to` that shows what the point (x, y)
// of the same picture placed at `from` shows (both rectangles in their own
// window's pixels). Without a picture at `from` the point is returned as is.
std::array<int, 2> MapBetweenPictures(int x, int y, const VideoRect &from, const VideoRect &to);

// Rewind and Forward by `step` seconds from `position` (seconds). Rewind
// stops at 0; a Forward target beyond the end of a medium of `length`
// seconds becomes one second before its end.
double RewindPosition(double position, int step);
double ForwardPosition(double position, int step, double length);
