#include "MonitorChoice.h"

#include <limits>

namespace {

// Squared distance from the point to the nearest point of the rectangle.
long long DistanceSquared(const QRect &rect, QPoint point) {
  const long long dx = point.x() < rect.left()    ? rect.left() - point.x()
                       : point.x() > rect.right() ? point.x() - rect.right()
                                                  : 0;
  const long long dy = point.y() < rect.top()      ? rect.top() - point.y()
                       : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                   : 0;
  return dx * dx + dy * dy;
}

}  // namespace

int MonitorAt(const QList<QRect> &monitors, QPoint cursor) {
  int nearest = -1;
  long long best = std::numeric_limits<long long>::max();
  for (int i = 0; i < monitors.size(); ++i) {
    const long long distance = DistanceSquared(monitors[i], cursor);
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

int ChooseSecondaryMonitor(const QList<QRect> &monitors, QPoint cursor, int displayChoice) {
  if (displayChoice > 0 && displayChoice <= monitors.size()) return displayChoice - 1;
  const int underCursor = MonitorAt(monitors, cursor);
  for (int i = 0; i < monitors.size(); ++i)
    if (i != underCursor) return i;
  return underCursor;
}
