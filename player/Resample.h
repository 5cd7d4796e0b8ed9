// Resampling of pictures to the size of an image list.
#pragma once

#include <QImage>

// A 32-bit picture with alpha of width x height: a copy of `source` when it
// has that size already, else `source` resampled with a Lanczos kernel
// (three lobes, widened when shrinking). An empty source gives a fully
// transparent picture.
QImage StretchToImageList(const QImage &source, int width, int height);
