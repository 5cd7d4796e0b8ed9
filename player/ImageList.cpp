#include "ImageList.h"

ImageList::ImageList(int width, int height, QObject *parent) : QObject(parent), m_width(width), m_height(height) {}

QImage ImageList::Image(int index) const { return index >= 0 && index < m_images.size() ? m_images[index] : QImage(); }

void ImageList::Replace(const QList<QImage> &images) {
  m_images = images;
  emit Changed();
}

int ImageList::Add(const QImage &image) {
  m_images << image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
  emit Changed();
  return int(m_images.size()) - 1;
}
