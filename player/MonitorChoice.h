// Which monitor the secondary display window covers.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// The monitor under `cursor` (the nearest one when the point lies between
// monitors).
int MonitorAt(const QList<QRect> &monitors, QPoint cursor);

// Index into `monitors` (the system's order) of the monitor for the
// picture: the first monitor other than the one under the mouse cursor, or
// that one when it is the only one; a display choice of n (1 to the number
// of monitors) takes monitor n - 1 instead, 0 ("Auto detect") or any other
// value chooses automatically. -1 when there are no monitors.
int ChooseSecondaryMonitor(const QList<QRect> &monitors, QPoint cursor, int displayChoice);
