// Helpers of the tests that drive the main window with the real library:
// list rows and entries at a glance, the picture on screen, file bytes and
// the operator's settings.
#pragma once

#include "Main.h"
#include "Settings.h"
#include "SettingsModel.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

inline QString SettingsFile(const char *name) { return QDir(SettingsFolder()).filePath(QLatin1String(name)); }

inline void WriteBytes(const QString &fileName, const QByteArray &bytes) {
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

inline QByteArray ReadBytes(const QString &fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lists through their models: the rows as the views show them.
inline int RowCount(const QTreeView *list) { return list->model()->rowCount(); }

inline QString CellText(const QTreeView *list, int row, int column) {
  return list->model()->index(row, column).data().toString();
}

inline QStringList Column(const QTreeView *list, int column) {
  QStringList texts;
  for (int row = 0; row < RowCount(list); ++row) texts << CellText(list, row, column);
  return texts;
}

// Selects row alone, as a click on it does.
inline void SelectRow(QTreeView *list, int row) {
  list->selectionModel()->select(list->model()->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A double click on the "File name" cell of row.
inline void DoubleClickRow(QTreeView *list, int row) {
  SelectRow(list, row);
  const QPoint at = list->visualRect(list->model()->index(row, 1)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

inline QStringList Entries(const TPlayList &list) {
  QStringList entries;
  for (int i = 0; i < list.Count(); ++i) {
    const TPlayListItem &e = list.Item(i);
    entries << QStringLiteral("%1 %2-%3 %4 %5")
                   .arg(e.FileName)
                   .arg(e.StartPosition)
                   .arg(e.EndPosition)
                   .arg(e.Loop)
                   .arg(e.AspectRatio);
  }
  return entries;
}

// Which quadrant colours show in the screen area `area`: samples a point in
// each quarter of its middle, where the picture is whatever its shape.
inline QString Quadrants(const QRect &area) {
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  const auto colour = [&](double fx, double fy) {
    const QColor c = shot.pixelColor(int(shot.width() * fx), int(shot.height() * fy));
    const auto high = [](int v) { return v > 170; };
    const auto low = [](int v) { return v < 90; };
    if (high(c.red()) && high(c.green()) && high(c.blue())) return QLatin1Char('W');
    if (high(c.red()) && low(c.green()) && low(c.blue())) return QLatin1Char('R');
    if (low(c.red()) && high(c.green()) && low(c.blue())) return QLatin1Char('G');
    if (low(c.red()) && low(c.green()) && high(c.blue())) return QLatin1Char('B');
    return QLatin1Char('?');
  };
  return QString(colour(0.40, 0.30)) + colour(0.60, 0.30) + colour(0.40, 0.70) + colour(0.60, 0.70);
}

// "When playback reaches end" set through the settings dialog and OK, as
// the operator does it: true for "Loop", false for "Stop playback".
inline void ChooseEndOfPlayback(TFormPlayer &player, bool loop) {
  (loop ? player.FormSettings->RadioButtonLoop : player.FormSettings->RadioButtonStop)->setChecked(true);
  player.FormSettings->ButtonOK->click();
}
