// The secondary display window: its shape on the monitor, blanking, Esc,
// and what keys and mouse send to a DVD menu (and do not send otherwise).
#include "SecondaryDisplay.h"
#include "PlayerTestMain.h"
#include "zelvo.h"

#include <QScreen>
#include <QSignalSpy>

// Lets DvdMenuAction serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(DvdMenuAction)

namespace {
// Geometry of the primary screen, in desktop coordinates.
QRect Monitor() { return QGuiApplication::primaryScreen()->geometry(); }
}  // namespace

class TestSecondaryDisplay : public QObject {
  Q_OBJECT
 private slots:
  void keysForTheDvdMenu_data();
  void keysForTheDvdMenu();
  void coversTheMonitorBorderlessOnTop();
  void blankCoversThePicture();
  void escapePausesAndHides();
  void nothingGoesToAMenuWithoutADvd();
  void keysAndMouseDriveTheDvdMenu();
  void sizeChangeIsReported();
};

void TestSecondaryDisplay::keysForTheDvdMenu_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("sends");
  QTest::addColumn<DvdMenuAction>("action");
  // Enter and keypad Enter give the same action. The four arrows share the first field and differ
  // only in the second, 0 to 3.
  QTest::newRow("Enter") << int(Qt::Key_Return) << true << DvdMenuAction{23, 0, 0};
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << DvdMenuAction{23, 0, 0};
  QTest::newRow("Left") << int(Qt::Key_Left) << true << DvdMenuAction{24, 0, 0};
  QTest::newRow("Right") << int(Qt::Key_Right) << true << DvdMenuAction{24, 1, 0};
  QTest::newRow("Up") << int(Qt::Key_Up) << true << DvdMenuAction{24, 2, 0};
  QTest::newRow("Down") << int(Qt::Key_Down) << true << DvdMenuAction{24, 3, 0};
  // Space and Esc give no action, so their default placeholder is never compared.
  QTest::newRow("Space") << int(Qt::Key_Space) << false << DvdMenuAction{};
  QTest::newRow("Esc") << int(Qt::Key_Escape) << false << DvdMenuAction{};
}

void TestSecondaryDisplay::keysForTheDvdMenu() {
  QFETCH(int, key);
  QFETCH(bool, sends);
  QFETCH(DvdMenuAction, action);
  const auto result = DvdMenuActionForKey(key);
  QCOMPARE(result.has_value(), sends);
  // The action is compared only when one was expected, because an empty result holds nothing to
  // dereference.
  if (sends) QCOMPARE(*result, action);
}

void TestSecondaryDisplay::coversTheMonitorBorderlessOnTop() {
  TFormSecondaryViewer viewer;
  QVERIFY(viewer.windowFlags() & Qt::FramelessWindowHint);
  QVERIFY(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
  QCOMPARE(viewer.palette().color(QPalette::Window), QColor(Qt::black));
  // With WA_QuitOnClose off, Qt does not count this window when deciding whether the last window
  // was closed.
  QVERIFY(!viewer.testAttribute(Qt::WA_QuitOnClose));
  const QRect monitor = QGuiApplication::primaryScreen()->geometry();
  viewer.ShowOnMonitor(monitor);
  QVERIFY(QTest::qWaitForWindowExposed(&viewer));
  // The window manager may apply the geometry after showing, so the compare is retried. Equal
  // frame and client geometry means the window has no frame.
  QTRY_COMPARE(viewer.geometry(), monitor);
  QCOMPARE(viewer.frameGeometry(), monitor);
  // Once shown, the window has a native handle.
  QVERIFY(viewer.winId() != 0);
}

void TestSecondaryDisplay::blankCoversThePicture() {
  TFormSecondaryViewer viewer;
  viewer.ShowOnMonitor(Monitor());
  QVERIFY(QTest::qWaitForWindowExposed(&viewer));
  QVERIFY(!viewer.PanelBlank->isVisible());
  viewer.SetBlank(true);
  QVERIFY(viewer.PanelBlank->isVisible());
  // Retried because the panel may be resized to fill the window after it is shown.
  QTRY_COMPARE(viewer.PanelBlank->geometry(), viewer.rect());
  QCOMPARE(viewer.PanelBlank->palette().color(QPalette::Window), QColor(Qt::black));
  viewer.SetBlank(false);
  QVERIFY(!viewer.PanelBlank->isVisible());
}

void TestSecondaryDisplay::escapePausesAndHides() {
  TFormSecondaryViewer viewer;
  QSignalSpy pause(&viewer, &TFormSecondaryViewer::PauseRequested);
  viewer.ShowOnMonitor(Monitor());
  QVERIFY(QTest::qWaitForWindowExposed(&viewer));
  QTest::keyClick(&viewer, Qt::Key_Escape);
  // One Esc gives exactly one pause request and hides the window.
  QCOMPARE(pause.count(), 1);
  QVERIFY(!viewer.isVisible());
  viewer.ShowOnMonitor(Monitor());  // the next start shows it again
  QVERIFY(viewer.isVisible());
}

void TestSecondaryDisplay::nothingGoesToAMenuWithoutADvd() {
  TFormSecondaryViewer viewer;
  QSignalSpy menu(&viewer, &TFormSecondaryViewer::DvdMenuCommand);
  viewer.ShowOnMonitor(Monitor());
  QVERIFY(QTest::qWaitForWindowExposed(&viewer));
  // Without SetDvdMenu(true), none of these keys, the click or the move yields a DvdMenuCommand.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
    QTest::keyClick(&viewer, key);
  QTest::mouseClick(&viewer, Qt::LeftButton, {}, QPoint(10, 20));
  QTest::mouseMove(&viewer, QPoint(30, 40));
  QCOMPARE(menu.count(), 0);
}

void TestSecondaryDisplay::keysAndMouseDriveTheDvdMenu() {
  TFormSecondaryViewer viewer;
  QSignalSpy menu(&viewer, &TFormSecondaryViewer::DvdMenuCommand);
  viewer.ShowOnMonitor(Monitor());
  QVERIFY(QTest::qWaitForWindowExposed(&viewer));
  viewer.SetDvdMenu(true);
  QTest::keyClick(&viewer, Qt::Key_Return);
  QTest::keyClick(&viewer, Qt::Key_Down);
  // A right-button press and release at (10, 20) together give one command carrying those
  // coordinates.
  QTest::mousePress(&viewer, Qt::RightButton, {}, QPoint(10, 20));
  QTest::mouseRelease(&viewer, Qt::RightButton, {}, QPoint(10, 20));
  // The move is built by hand with no button held and sent straight to the widget, with local
  // position (30, 40) and its global counterpart.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), viewer.mapToGlobal(QPointF(30, 40)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&viewer, &move);
  // Enter, Down, the right click and the move give four commands in this order, each with three
  // integer arguments.
  const QList<QList<QVariant>> expected = {{ZELVO_DVD_MENU_ACTIVATE, 0, 0},
                                           {ZELVO_DVD_MENU_SELECT_RELATIVE, ZELVO_DVD_MENU_DOWN, 0},
                                           {ZELVO_DVD_MENU_ACTIVATE_AT, 10, 20},
                                           {ZELVO_DVD_MENU_SELECT_AT, 30, 40}};
  QCOMPARE(menu.count(), expected.size());
  // Arguments are compared as integers, since the spy's QVariants and the expected ones may hold
  // different integer types.
  for (int i = 0; i < expected.size(); ++i)
    for (int j = 0; j < 3; ++j) QCOMPARE(menu[i][j].toInt(), expected[i][j].toInt());
}

void TestSecondaryDisplay::sizeChangeIsReported() {
  TFormSecondaryViewer viewer;
  QSignalSpy size(&viewer, &TFormSecondaryViewer::SizeChanged);
  viewer.ShowOnMonitor(Monitor());
  // Showing on the monitor must emit SizeChanged at least once. The check is retried because the
  // resize may arrive after ShowOnMonitor returns.
  QTRY_VERIFY(size.count() > 0);
}

PLAYER_TEST_MAIN(TestSecondaryDisplay)
#include "tst_secondarydisplay.moc"
