#include "IcoFormat.h"

#include <QtEndian>

namespace {

constexpr int DirectoryHeaderSize = 6;
constexpr int DirectoryEntrySize = 16;
constexpr int InfoHeaderSize = 40;

void Append16(QByteArray &out, quint16 value) {
  const quint16 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char *>(&le), 2);
}

void Append32(QByteArray &out, quint32 value) {
  const quint32 le = qToLittleEndian(value);
  out.append(reinterpret_cast<const char *>(&le), 4);
}

quint16 Read16(const QByteArray &in, qsizetype offset) { return qFromLittleEndian<quint16>(in.constData() + offset); }

quint32 Read32(const QByteArray &in, qsizetype offset) { return qFromLittleEndian<quint32>(in.constData() + offset); }

// The image data of one entry: an info header with doubled height, the
// colour rows bottom-up, then the 1-bit mask rows bottom-up.
QByteArray EncodeEntry(const QImage &source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int w = image.width();
  const int h = image.height();
  const int maskStride = ((w + 31) / 32) * 4;
  QByteArray out;
  Append32(out, InfoHeaderSize);
  Append32(out, static_cast<quint32>(w));
  Append32(out, static_cast<quint32>(h * 2));
  Append16(out, 1);
  Append16(out, 32);
  Append32(out, 0);
  Append32(out, static_cast<quint32>(w * h * 4 + maskStride * h));
  for (int i = 0; i < 4; ++i) Append32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = row[x];
      const char bgra[4] = {char(qBlue(p)), char(qGreen(p)), char(qRed(p)), char(qAlpha(p))};
      out.append(bgra, 4);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    QByteArray mask(maskStride, '\0');
    const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < w; ++x)
      if (qAlpha(row[x]) == 0) mask[x / 8] = char(mask[x / 8] | (0x80 >> (x % 8)));
    out.append(mask);
  }
  return out;
}

}  // namespace

QByteArray EncodeIco(const QList<QImage> &images) {
  QByteArray directory;
  QByteArray data;
  Append16(directory, 0);
  Append16(directory, 1);
  Append16(directory, static_cast<quint16>(images.size()));
  const int dataStart = DirectoryHeaderSize + DirectoryEntrySize * static_cast<int>(images.size());
  for (const QImage &image : images) {
    const QByteArray entry = EncodeEntry(image);
    directory.append(char(image.width() >= 256 ? 0 : image.width()));
    directory.append(char(image.height() >= 256 ? 0 : image.height()));
    directory.append('\0');
    directory.append('\0');
    Append16(directory, 1);
    Append16(directory, 32);
    Append32(directory, static_cast<quint32>(entry.size()));
    Append32(directory, static_cast<quint32>(dataStart + data.size()));
    data.append(entry);
  }
  return directory + data;
}

QByteArray ExtractIcoImage(const QByteArray &ico, int size) {
  if (ico.size() < DirectoryHeaderSize || Read16(ico, 0) != 0 || Read16(ico, 2) != 1) return {};
  const int count = Read16(ico, 4);
  if (count == 0 || ico.size() < DirectoryHeaderSize + DirectoryEntrySize * count) return {};

  int best = -1;
  int bestSize = 0;
  int bestBits = 0;
  const auto better = [size](int candidate, int bits, int current, int currentBits) {
    const auto rank = [size](int s) { return s == size ? 0 : s > size ? 1 : 2; };
    if (rank(candidate) != rank(current)) return rank(candidate) < rank(current);
    if (candidate != current) return rank(candidate) == 1 ? candidate < current : candidate > current;
    return bits > currentBits;
  };
  for (int i = 0; i < count; ++i) {
    const qsizetype entry = DirectoryHeaderSize + DirectoryEntrySize * i;
    const quint32 bytes = Read32(ico, entry + 8);
    const quint32 offset = Read32(ico, entry + 12);
    if (offset > quint32(ico.size()) || bytes > quint32(ico.size()) - offset) continue;
    const int width = uchar(ico[entry]) == 0 ? 256 : uchar(ico[entry]);
    const int bits = Read16(ico, entry + 6);
    if (best < 0 || better(width, bits, bestSize, bestBits)) {
      best = i;
      bestSize = width;
      bestBits = bits;
    }
  }
  if (best < 0) return {};

  const qsizetype entry = DirectoryHeaderSize + DirectoryEntrySize * best;
  QByteArray out;
  Append16(out, 0);
  Append16(out, 1);
  Append16(out, 1);
  out.append(ico.mid(entry, 12));
  Append32(out, DirectoryHeaderSize + DirectoryEntrySize);
  out.append(ico.mid(Read32(ico, entry + 12), Read32(ico, entry + 8)));
  return out;
}
