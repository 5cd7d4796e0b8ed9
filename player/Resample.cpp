#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double Lobes = 3.0;

double Lanczos(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1.0;
  if (x >= Lobes) return 0.0;
  const double pix = M_PI * x;
  return Lobes * std::sin(pix) * std::sin(pix / Lobes) / (pix * pix);
}

// Weights of the source samples that make up each output sample along one
// axis.
struct Tap {
  int First;
  std::vector<float> Weights;
};

std::vector<Tap> Taps(int sourceSize, int targetSize) {
  const double scale = double(sourceSize) / targetSize;
  const double widen = std::max(scale, 1.0);
  const double support = Lobes * widen;
  std::vector<Tap> taps(targetSize);
  for (int t = 0; t < targetSize; ++t) {
    const double centre = (t + 0.5) * scale - 0.5;
    const int first = int(std::ceil(centre - support));
    const int last = int(std::floor(centre + support));
    Tap &tap = taps[t];
    tap.First = first;
    double sum = 0;
    for (int s = first; s <= last; ++s) {
      const double w = Lanczos((s - centre) / widen);
      tap.Weights.push_back(float(w));
      sum += w;
    }
    for (float &w : tap.Weights) w = float(w / sum);
  }
  return taps;
}

// Premultiplied RGBA samples as floats, row by row.
using Plane = std::vector<float>;

}  // namespace

QImage StretchToImageList(const QImage &source, int width, int height) {
  if (source.isNull() || source.width() <= 0 || source.height() <= 0) {
    QImage empty(width, height, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return empty;
  }
  if (source.width() == width && source.height() == height) return source.convertToFormat(QImage::Format_ARGB32);

  const QImage in = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int sw = in.width();
  const int sh = in.height();
  const auto horizontal = Taps(sw, width);
  const auto vertical = Taps(sh, height);

  Plane rows(size_t(sh) * width * 4);
  for (int y = 0; y < sh; ++y) {
    const QRgb *line = reinterpret_cast<const QRgb *>(in.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const Tap &tap = horizontal[x];
      for (size_t k = 0; k < tap.Weights.size(); ++k) {
        const QRgb p = line[std::clamp(tap.First + int(k), 0, sw - 1)];
        const float w = tap.Weights[k];
        acc[0] += w * qRed(p);
        acc[1] += w * qGreen(p);
        acc[2] += w * qBlue(p);
        acc[3] += w * qAlpha(p);
      }
      std::copy(acc, acc + 4, rows.begin() + (size_t(y) * width + x) * 4);
    }
  }

  QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < height; ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
    const Tap &tap = vertical[y];
    for (int x = 0; x < width; ++x) {
      float acc[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < tap.Weights.size(); ++k) {
        const float *p = &rows[(size_t(std::clamp(tap.First + int(k), 0, sh - 1)) * width + x) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += tap.Weights[k] * p[c];
      }
      // Lanczos overshoots at edges: keep every channel in range and the
      // colour within the alpha of a premultiplied pixel.
      const int a = std::clamp(int(std::lround(acc[3])), 0, 255);
      const auto channel = [a](float v) { return std::clamp(int(std::lround(v)), 0, a); };
      line[x] = qRgba(channel(acc[0]), channel(acc[1]), channel(acc[2]), a);
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32);
}
