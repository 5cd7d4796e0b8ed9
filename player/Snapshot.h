// Snapshots of the picture: the file name proposed for one, the picture
// taken from a library bitmap block, and the BMP file it is saved as
// (32 bits per pixel, top row first, 54 bytes of headers).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The last component of a path without its extension: the part after the
// last "/", cut at its last "." when it has one.
QString FileNameWithoutExt(const QString &name);

// The snapshot name proposed for a medium at a position: the medium's
// folder + its name without extension + the position text with every ":"
// made "." + ".bmp". A DVD folder proposes its own name in its parent.
QString ProposedSnapshotName(const QString &mediumName, const QString &positionText);

// The picture of a library bitmap block (40-byte header, then 32-bit B G R A
// pixels, rows in either order), top row first. A null image for no block
// or a block in another pixel format.
QImage ImageFromBitmap(const void *bitmap);

// The BMP file of a picture: "BM" header, 40-byte information header with
// a negative height (top row first), then the rows at 4 bytes per pixel
// (blue, green, red, alpha).
QByteArray BmpFileBytes(const QImage &image);

// Writes BmpFileBytes to `fileName`; on failure returns false with the
// reason in `error`.
bool WriteBmpFile(const QString &fileName, const QImage &image, QString *error);
