#include "VideoListFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// The byte-order mark names the encoding and is dropped.
QString DecodeText(const QByteArray &bytes) {
  if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes))
    return QStringDecoder(*encoding).decode(bytes);
  return QString::fromLocal8Bit(bytes);
}

}  // namespace

QStringList ReadVideoListFile(const QString &fileName, QString *error) {
  QFile file(fileName);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    *error = file.errorString();
    return {};
  }
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  return DecodeText(file.readAll()).split(lineBreak, Qt::SkipEmptyParts);
}

bool WriteVideoListFile(const QString &fileName, const QStringList &names, QString *error) {
  QByteArray bytes("\xFF\xFE", 2);
  QStringEncoder encoder(QStringConverter::Utf16LE);
  for (const QString &name : names) bytes += encoder.encode(name + QStringLiteral("\r\n"));
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    *error = file.errorString();
    return false;
  }
  return true;
}
