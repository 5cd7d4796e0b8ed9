#include "VideoRect.h"

#include <cmath>

namespace {

struct Ratio {
  double Width;
  double Height;
};

Ratio ShapeOf(TAspectMode mode)
{
  switch (mode) {
  case TAspectMode::am4_3:
    return {4, 3};
  case TAspectMode::am5_4:
    return {5, 4};
  case TAspectMode::am14_9:
    return {14, 9};
  case TAspectMode::am16_9:
    return {16, 9};
  case TAspectMode::am235_100:
    return {235, 100};
  case TAspectMode::am185_100:
    return {185, 100};
  case TAspectMode::amOriginal:
    break;
  }
  return {0, 0};
}

} // namespace

std::optional<VideoRect> ComputeVideoRect(int videoWidth, int videoHeight, int windowWidth, int windowHeight,
                                          TAspectMode mode)
{
  if (videoWidth == 0 || videoHeight == 0)
    return std::nullopt;
  const double w = videoWidth;
  double h = videoHeight;
  if (mode != TAspectMode::amOriginal) {
    const Ratio ratio = ShapeOf(mode);
    h = std::trunc(w / ratio.Width * ratio.Height);
  }
  const double sx = windowWidth / w;
  const double sy = windowHeight / h;
  const double s = sx > sy ? sy : sx;
  const int width = int(std::trunc(w * s));
  const int height = int(std::trunc(h * s));
  if (sx > sy)
    return VideoRect{(windowWidth - width) / 2, 0, width, height};
  return VideoRect{0, (windowHeight - height) / 2, width, height};
}

double RewindPosition(double position, int step)
{
  const double target = position - step;
  return target < 0 ? 0 : target;
}

double ForwardPosition(double position, int step, double length)
{
  const double target = position + step;
  return target > length ? length - 1 : target;
}
