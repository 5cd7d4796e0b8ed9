// The texts of the rows of the two list views.
#pragma once

#include "PlayList.h"

#include <QString>
#include <QStringList>

// The "File name" column: a file's name without its folder; for a folder,
// the label of the volume it is the root of (empty otherwise).
QString DisplayName(const QString &fileName);
// The "Aspect ratio" column and the combo box items: "Default" for 0, then
// the shapes of the "Aspect Ratio" menu; an unknown value gives "".
QStringList AspectRatioTexts();
QString AspectRatioText(int aspectRatio);
// The columns of a selection-list row after the file name: start, end,
// length, loop, aspect ratio. End and length are empty for an entry that
// runs to the end (EndPosition -1).
QStringList SegmentTexts(const TPlayListItem &item);
// Whether a list row may be made for this name: an existing file or folder.
bool IsListable(const QString &fileName);
