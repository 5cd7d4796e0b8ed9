#include "IconTheme.h"

#include "FreeImageBinding.h"
#include "IcoFormat.h"
#include "ImageList.h"
#include "ProgramResources.h"
#include "Resample.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <dlfcn.h>

const std::array<const char *, 9> ThemeIconNames = {
    "04PLAY", "03PAUSE", "06STOP", "05REWIND", "02FORWARD", "07MUTEOFF", "08MUTEON", "09STEPBACKWARD", "10STEPFORWARD"};

namespace {
const QString Prefix = QStringLiteral("Icons");
const QString Suffix = QStringLiteral(".so");
}  // namespace

QString ThemeFileName(const QString &themeName) {
  // Theme names come from the settings file: one that would reach outside
  // the executable's folder names no theme.
  if (themeName.contains(QLatin1Char('/'))) return {};
  return ThemeFolder() + QLatin1Char('/') + Prefix + themeName + Suffix;
}

QString ThemeFolder() {
  const QString here = QCoreApplication::applicationDirPath();
  const QString installed = QDir::cleanPath(QDir(here).filePath(QStringLiteral(LUMIVISTA_THEME_DIR)));
  return AvailableThemes(here).isEmpty() && !AvailableThemes(installed).isEmpty() ? installed : here;
}

QStringList AvailableThemes(const QString &folder) {
  QStringList themes;
  const QStringList files = QDir(folder).entryList({Prefix + QLatin1Char('*') + Suffix}, QDir::Files, QDir::Name);
  for (const QString &file : files) themes << file.mid(Prefix.size(), file.size() - Prefix.size() - Suffix.size());
  return themes;
}

QImage LoadIconResource(LumivistaIconProc lookup, const char *name, int size, const FreeImageBinding &freeImage) {
  size_t length = 0;
  const unsigned char *data = lookup(name, &length);
  QImage picture;
  if (data)
    freeImage.LoadImageFromMemory(
        ExtractIcoImage(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(length)), size),
        picture);
  return StretchToImageList(picture, size, size);
}

bool LoadIcons(const QString &fileName, ImageList &list, const FreeImageBinding &freeImage) {
  if (!QFileInfo(fileName).isFile()) return false;
  void *module = dlopen(QFile::encodeName(fileName).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  const auto lookup = reinterpret_cast<LumivistaIconProc>(dlsym(module, LUMIVISTA_ICON_SYMBOL));
  if (!lookup) {
    dlclose(module);
    return false;
  }
  QList<QImage> pictures;
  for (const char *name : ThemeIconNames) pictures << LoadIconResource(lookup, name, list.Width(), freeImage);
  dlclose(module);
  pictures << LoadIconResource(ProgramResource, "XBLANKOFF", list.Width(), freeImage)
           << LoadIconResource(ProgramResource, "XBLANKON", list.Width(), freeImage);
  list.Replace(pictures);
  return true;
}
