// The monitor the secondary display covers, over made-up monitor layouts.
#include "MonitorChoice.h"

#include <QTest>

// Registers the monitor list type so QTest can carry it in a data column.
Q_DECLARE_METATYPE(QList<QRect>)

class TestMonitorChoice : public QObject {
  Q_OBJECT
 private slots:
  void choice_data();
  void choice();
};

// The rows build layouts from a 1920x1080 monitor at the origin, a 1280x1024 monitor to its right
// and a 1600x1200 monitor above it. Each row's expected value is the returned index, or -1 when
// there are no monitors.
void TestMonitorChoice::choice_data() {
  QTest::addColumn<QList<QRect>>("monitors");
  QTest::addColumn<QPoint>("cursor");
  QTest::addColumn<int>("displayChoice");
  QTest::addColumn<int>("expected");

  const QRect left(0, 0, 1920, 1080);
  const QRect right(1920, 0, 1280, 1024);
  const QRect above(0, -1200, 1600, 1200);
  const QList<QRect> one{left};
  const QList<QRect> two{left, right};
  const QList<QRect> three{left, right, above};

  QTest::newRow("no monitors") << QList<QRect>{} << QPoint(0, 0) << 0 << -1;
  QTest::newRow("one monitor stays") << one << QPoint(100, 100) << 0 << 0;
  QTest::newRow("one monitor, choice 1") << one << QPoint(100, 100) << 1 << 0;
  QTest::newRow("cursor on first, picture on second") << two << QPoint(100, 100) << 0 << 1;
  QTest::newRow("cursor on second, picture on first") << two << QPoint(2000, 500) << 0 << 0;
  QTest::newRow("three, cursor on first") << three << QPoint(5, 5) << 0 << 1;
  QTest::newRow("three, cursor on third") << three << QPoint(5, -5) << 0 << 0;
  // At y 1060 the cursor is below the right monitor's 1024 rows but inside the left one's 1080. It
  // still counts as on the right monitor, so the picture goes to index 0.
  QTest::newRow("cursor below the right monitor counts as on it") << two << QPoint(2500, 1060) << 0 << 0;
  QTest::newRow("cursor far left counts as on the first") << two << QPoint(-500, 300) << 0 << 1;
  // A positive choice is one-based (2 gives index 1) and wins over the cursor, even when it names
  // the cursor's own monitor.
  QTest::newRow("display 2 chosen") << three << QPoint(5, 5) << 2 << 1;
  QTest::newRow("display 1 chosen under the cursor") << two << QPoint(5, 5) << 1 << 0;
  QTest::newRow("display 3 chosen") << three << QPoint(5, 5) << 3 << 2;
  // A choice beyond the monitor count falls back to the automatic pick, index 1, as in the
  // cursor-on-first row.
  QTest::newRow("chosen display gone: automatic") << two << QPoint(5, 5) << 3 << 1;
  QTest::newRow("no selection: automatic") << two << QPoint(5, 5) << -1 << 1;
}

void TestMonitorChoice::choice() {
  QFETCH(QList<QRect>, monitors);
  QFETCH(QPoint, cursor);
  QFETCH(int, displayChoice);
  QFETCH(int, expected);
  QCOMPARE(ChooseSecondaryMonitor(monitors, cursor, displayChoice), expected);
}

QTEST_APPLESS_MAIN(TestMonitorChoice)
#include "tst_monitorchoice.moc"
