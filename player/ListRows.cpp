#include "ListRows.h"

#include "CommonTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

QString DisplayName(const QString &fileName) {
  const QFileInfo info(fileName);
  if (!info.isDir()) return info.fileName();
  const QStorageInfo volume(fileName);
  return QDir(volume.rootPath()) == QDir(fileName) ? volume.name() : QString();
}

QStringList AspectRatioTexts() {
  QStringList texts{QStringLiteral("Default")};
  for (int mode = 0; mode < AspectModeCount; ++mode) texts << AspectModeCaption(TAspectMode(mode));
  return texts;
}

QString AspectRatioText(int aspectRatio) { return AspectRatioTexts().value(aspectRatio); }

QStringList SegmentTexts(const TPlayListItem &item) {
  // An end of -1 (a DVD segment) runs to the end of what plays: no end and
  // no length to show.
  const bool open = item.EndPosition < 0;
  return {FormatTime(item.StartPosition), open ? QString() : FormatTime(item.EndPosition),
          open ? QString() : FormatTime(item.EndPosition - item.StartPosition), QString::number(item.Loop),
          AspectRatioText(item.AspectRatio)};
}

bool IsListable(const QString &fileName) {
  const QFileInfo info(fileName);
  return !fileName.isEmpty() && (info.isFile() || info.isDir());
}
