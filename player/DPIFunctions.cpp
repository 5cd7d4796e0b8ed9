#include "DPIFunctions.h"

#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
int g_screenDPI = DesignDPI;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const int64_t product = static_cast<int64_t>(a) * b;
  const int64_t half = std::abs(static_cast<int64_t>(c)) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::abs(product) + half) / std::abs(static_cast<int64_t>(c));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int ScreenDPI() { return g_screenDPI; }

void SetScreenDPI(int dpi) { g_screenDPI = dpi > 0 ? dpi : DesignDPI; }

int DetectScreenDPI(const QScreen &screen) {
  const double logical = std::min(screen.logicalDotsPerInchX(), screen.logicalDotsPerInchY());
  if (logical > 0) return static_cast<int>(std::lround(logical));
  const int physical = static_cast<int>(std::lround(screen.physicalDotsPerInch()));
  return physical > 0 ? physical : DesignDPI;
}

int ScaleDPI(int designPixels) { return MulDiv(designPixels, g_screenDPI, DesignDPI); }
