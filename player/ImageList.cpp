#include "ImageList.h"

ImageList::ImageList(int width, int height, QObject *parent)
    : QObject(parent), m_width(width), m_height(height)
{
}

void ImageList::SetSize(int width, int height)
{
  m_width = width;
  m_height = height;
  m_images.clear();
  emit Changed();
}

QImage ImageList::Image(int index) const
{
  return index >= 0 && index < m_images.size() ? m_images[index] : QImage();
}

void ImageList::Replace(const QList<QImage> &images)
{
  m_images = images;
  emit Changed();
}
