#include "VideoRect.h"

#include "zelvo.h"

#include <cmath>

namespace {

struct Ratio {
  double Width;
  double Height;
};

Ratio ShapeOf(TAspectMode mode) {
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

}  // namespace

std::optional<VideoRect> ComputeVideoRect(int videoWidth, int videoHeight, int windowWidth, int windowHeight,
                                          TAspectMode mode) {
  if (videoWidth == 0 || videoHeight == 0) return std::nullopt;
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
  if (sx > sy) return VideoRect{(windowWidth - width) / 2, 0, width, height};
  return VideoRect{0, (windowHeight - height) / 2, width, height};
}

double RewindPosition(double position, int step) {
  const double target = position - step;
  return target < 0 ? 0 : target;
}

double ForwardPosition(double position, int step, double length) {
  const double target = position + step;
  return target > length ? length - 1 : target;
}

std::array<int, 4> RendererRectangle(const VideoRect &rect, uint32_t rendererKind) {
  switch (rendererKind) {
    case ZELVO_RENDERER_VMR7_WINDOWLESS:
    case ZELVO_RENDERER_VMR9_WINDOWLESS:
    case ZELVO_RENDERER_EVR:
      return {rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height};
    default:
      return {rect.Left, rect.Top, rect.Width, rect.Height};
  }
}

std::array<int, 2> MapBetweenPictures(int x, int y, const VideoRect &from, const VideoRect &to) {
  if (from.Width <= 0 || from.Height <= 0) return {x, y};
  const auto map = [](int v, int fromStart, int fromSize, int toStart, int toSize) {
    return toStart + int(std::lround((v - fromStart) * double(toSize) / fromSize));
  };
  return {map(x, from.Left, from.Width, to.Left, to.Width), map(y, from.Top, from.Height, to.Top, to.Height)};
}
