// main() of the widget tests: the application set up as the player sets
// itself up (own DPI scaling, settings identity, FreeImage), with the
// settings folder in a fresh temporary folder.
#pragma once

#include "FreeImageBinding.h"
#include "SettingsModel.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#define PLAYER_TEST_MAIN(TestObject)                                        \
  int main(int argc, char **argv) {                                         \
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");                              \
    QTemporaryDir home;                                                     \
    qputenv("XDG_DATA_HOME", home.path().toUtf8());                         \
    QApplication app(argc, argv);                                           \
    QApplication::setOrganizationName(QLatin1String(SettingsOrganization)); \
    QApplication::setApplicationName(QLatin1String(SettingsApplication));   \
    FreeImageLibrary().Load();                                              \
    TestObject test;                                                        \
    return QTest::qExec(&test, argc, argv);                                 \
  }
