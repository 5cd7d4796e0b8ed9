// Where the generated test media are (ZELVO_TEST_MEDIA).
#pragma once

#include <QDir>
#include <QString>

inline QString MediaFile(const char *name) {
  return QDir(qEnvironmentVariable("ZELVO_TEST_MEDIA")).filePath(QLatin1String(name));
}
