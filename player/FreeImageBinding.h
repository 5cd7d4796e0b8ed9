// FreeImage, loaded at run time by name. The player uses it to decode the
// icon pictures; without it the buttons simply have no pictures.
#pragma once

#include <QByteArray>
#include <QImage>

class FreeImageBinding {
 public:
  FreeImageBinding() = default;
  ~FreeImageBinding();
  FreeImageBinding(const FreeImageBinding &) = delete;
  FreeImageBinding &operator=(const FreeImageBinding &) = delete;

  // Loads the library: the file named by the environment variable
  // LUMIVISTA_FREEIMAGE when it is set (an administrator's override, also
  // how tests hide the library), else "libfreeimage.so.3". FreeImage counts
  // as available only when it loads and all 24 functions the player binds
  // are found. Returns Available().
  bool Load();
  // Releases the library.
  void Unload();
  bool Available() const { return m_functions != nullptr; }

  // Decodes an image file held in memory into a 32-bit image with alpha.
  // False when FreeImage is not available or the data is no image.
  bool LoadImageFromMemory(const QByteArray &data, QImage &target) const;

 private:
  struct Functions;
  void *m_handle = nullptr;
  Functions *m_functions = nullptr;
};

// The process-wide binding: loaded at program start, released at its end.
FreeImageBinding &FreeImageLibrary();
