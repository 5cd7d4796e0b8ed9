#include "Snapshot.h"

#include <QSaveFile>
#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace {

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int HeadersSize = FileHeaderSize + InfoHeaderSize;

// A folder chosen as "/media/MYDVD/" names the same disc as "/media/MYDVD".
QString WithoutTrailingSlashes(QString name) {
  while (name.size() > 1 && name.endsWith(QLatin1Char('/'))) name.chop(1);
  return name;
}

template <typename T>
void Put(QByteArray &bytes, int offset, T value) {
  qToLittleEndian(value, bytes.data() + offset);
}

}  // namespace

QString FileNameWithoutExt(const QString &name) {
  QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  const int dot = last.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) last.truncate(dot);
  return last;
}

QString ProposedSnapshotName(const QString &mediumName, const QString &positionText) {
  const QString name = WithoutTrailingSlashes(mediumName);
  const QString folder = name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
  QString position = positionText;
  position.replace(QLatin1Char(':'), QLatin1Char('.'));
  return folder + FileNameWithoutExt(name) + position + QStringLiteral(".bmp");
}

QImage ImageFromBitmap(const void *bitmap) {
  if (!bitmap) return {};
  // The information header as the BMP format lays it out.
  const auto *block = static_cast<const uchar *>(bitmap);
  const auto size = qFromLittleEndian<uint32_t>(block);
  const auto width = qFromLittleEndian<int32_t>(block + 4);
  const auto signedHeight = qFromLittleEndian<int32_t>(block + 8);
  const auto bitCount = qFromLittleEndian<uint16_t>(block + 14);
  const auto compression = qFromLittleEndian<uint32_t>(block + 16);
  if (size != InfoHeaderSize || bitCount != 32 || compression != 0 || width <= 0 || signedHeight == 0 ||
      signedHeight == INT32_MIN)
    return {};
  const bool topDown = signedHeight < 0;
  const int height = topDown ? -signedHeight : signedHeight;
  const uchar *pixels = block + InfoHeaderSize;
  const qsizetype stride = qsizetype(width) * 4;
  QImage image(width, height, QImage::Format_ARGB32);
  if (image.isNull()) return {};
  for (int row = 0; row < height; ++row) {
    const int source = topDown ? row : height - 1 - row;
    std::memcpy(image.scanLine(row), pixels + stride * source, size_t(stride));
  }
  return image;
}

QByteArray BmpFileBytes(const QImage &image) {
  // B G R A bytes per pixel on a little-endian machine, as the file holds them.
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  const uint32_t width = uint32_t(pixels.width());
  const uint32_t height = uint32_t(pixels.height());
  const uint32_t imageSize = width * height * 4;
  QByteArray bytes(HeadersSize + qsizetype(imageSize), '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put<uint32_t>(bytes, 2, HeadersSize + imageSize);
  Put<uint32_t>(bytes, 10, HeadersSize);
  Put<uint32_t>(bytes, 14, InfoHeaderSize);
  Put<int32_t>(bytes, 18, int32_t(width));
  Put<int32_t>(bytes, 22, -int32_t(height));
  Put<uint16_t>(bytes, 26, 1);
  Put<uint16_t>(bytes, 28, 32);
  Put<uint32_t>(bytes, 34, imageSize);
  for (uint32_t row = 0; row < height; ++row)
    std::memcpy(bytes.data() + HeadersSize + qsizetype(row) * width * 4, pixels.constScanLine(int(row)), width * 4);
  return bytes;
}

bool WriteBmpFile(const QString &fileName, const QImage &image, QString *error) {
  // Written aside and renamed over the target: a failed write leaves no
  // half file behind and an existing file as it was.
  QSaveFile file(fileName);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(BmpFileBytes(image));
    if (file.commit()) return true;
  }
  if (error) *error = file.errorString();
  return false;
}
