// The ".vil" file of the video list: one full file or folder name per line,
// UTF-16 little-endian with a byte-order mark, every line ended by CR LF.
#pragma once

#include <QString>
#include <QStringList>

// The names in the file, in order, empty lines left out. Reading follows
// the byte-order mark (UTF-16 LE or BE, UTF-8); a file without one is read
// in the locale's encoding. A missing file gives no names and no error; a
// file that cannot be read gives no names and a description in *error.
QStringList ReadVideoListFile(const QString &fileName, QString *error);

// Writes the names, replacing the old file in one step. False with a
// description in *error when it cannot be written (the old file stays).
bool WriteVideoListFile(const QString &fileName, const QStringList &names, QString *error);
