// A list of equally sized 32-bit pictures with alpha, addressed by index
// (buttons and list rows keep the index of their picture).
#pragma once

#include <QImage>
#include <QList>
#include <QObject>

class ImageList : public QObject {
  Q_OBJECT
 public:
  ImageList(int width, int height, QObject *parent);

  int Width() const { return m_width; }
  int Height() const { return m_height; }

  int Count() const { return int(m_images.size()); }
  // The picture at `index`, or a null image when there is none.
  QImage Image(int index) const;
  // Appends a picture (scaled to the list's size); returns its index.
  int Add(const QImage &image);
  // Replaces all pictures at once; each must have the list's size.
  void Replace(const QList<QImage> &images);

 signals:
  void Changed();

 private:
  int m_width;
  int m_height;
  QList<QImage> m_images;
};
