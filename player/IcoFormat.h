// The ICO file format: writing icons with several sizes, and taking the
// image that suits a given size out of one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QImage>

// An ICO file holding each image (square, at most 256 pixels) as a 32-bit
// image with alpha and its transparency mask.
QByteArray EncodeIco(const QList<QImage> &images);

// A one-image ICO file holding the image of `ico` that suits `size` best:
// an image of that size, else the smallest larger one, else the largest;
// among images of one size the one with most colours. Empty when `ico` is
// not a well-formed ICO file.
QByteArray ExtractIcoImage(const QByteArray &ico, int size);
