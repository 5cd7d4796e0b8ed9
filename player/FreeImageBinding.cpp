#include "FreeImageBinding.h"

#include <QtEndian>
#include <array>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>

namespace {

// FreeImage's own types, as far as the player touches them.
struct FIBITMAP;
struct FIMEMORY;
using FREE_IMAGE_FORMAT = int;
using BOOL = int32_t;
constexpr FREE_IMAGE_FORMAT FIF_UNKNOWN = -1;
constexpr FREE_IMAGE_FORMAT FIF_JPEG = 2;
constexpr int JPEG_ACCURATE = 2;
constexpr int InfoHeaderSize = 40;

// The functions that make up a usable FreeImage, in the order they are
// looked up. The first ones are those the player calls.
constexpr std::array<const char *, 24> FunctionNames = {"FreeImage_OpenMemory",
                                                        "FreeImage_CloseMemory",
                                                        "FreeImage_GetFileTypeFromMemory",
                                                        "FreeImage_LoadFromMemory",
                                                        "FreeImage_Unload",
                                                        "FreeImage_GetBPP",
                                                        "FreeImage_GetWidth",
                                                        "FreeImage_GetHeight",
                                                        "FreeImage_GetBits",
                                                        "FreeImage_GetInfo",
                                                        "FreeImage_GetColorsUsed",
                                                        "FreeImage_Initialise",
                                                        "FreeImage_DeInitialise",
                                                        "FreeImage_GetInfoHeader",
                                                        "FreeImage_GetFileTypeU",
                                                        "FreeImage_GetFIFFromFilenameU",
                                                        "FreeImage_LoadU",
                                                        "FreeImage_SaveU",
                                                        "FreeImage_Allocate",
                                                        "FreeImage_Rescale",
                                                        "FreeImage_SaveToMemory",
                                                        "FreeImage_AcquireMemory",
                                                        "FreeImage_GetMetadata",
                                                        "FreeImage_GetTagValue"};

}  // namespace

struct FreeImageBinding::Functions {
  FIMEMORY *(*OpenMemory)(uint8_t *data, uint32_t size);
  void (*CloseMemory)(FIMEMORY *stream);
  FREE_IMAGE_FORMAT (*GetFileTypeFromMemory)(FIMEMORY *stream, int size);
  FIBITMAP *(*LoadFromMemory)(FREE_IMAGE_FORMAT format, FIMEMORY *stream, int flags);
  void (*Unload)(FIBITMAP *bitmap);
  unsigned (*GetBPP)(FIBITMAP *bitmap);
  unsigned (*GetWidth)(FIBITMAP *bitmap);
  unsigned (*GetHeight)(FIBITMAP *bitmap);
  uint8_t *(*GetBits)(FIBITMAP *bitmap);
  const uint8_t *(*GetInfo)(FIBITMAP *bitmap);
  unsigned (*GetColorsUsed)(FIBITMAP *bitmap);
  void (*Initialise)(BOOL loadLocalPluginsOnly);
  void (*DeInitialise)();
};

FreeImageBinding::~FreeImageBinding() { Unload(); }

bool FreeImageBinding::Load() {
  Unload();
  const QByteArray name = qEnvironmentVariableIsSet("LUMIVISTA_FREEIMAGE") ? qgetenv("LUMIVISTA_FREEIMAGE")
                                                                           : QByteArray("libfreeimage.so.3");
  m_handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) return false;
  std::array<void *, FunctionNames.size()> found{};
  for (size_t i = 0; i < FunctionNames.size(); ++i) {
    found[i] = dlsym(m_handle, FunctionNames[i]);
    if (!found[i]) {
      Unload();
      return false;
    }
  }
  auto *f = new Functions;
  size_t i = 0;
  const auto bind = [&](auto &pointer) {
    pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(found[i++]);
  };
  bind(f->OpenMemory);
  bind(f->CloseMemory);
  bind(f->GetFileTypeFromMemory);
  bind(f->LoadFromMemory);
  bind(f->Unload);
  bind(f->GetBPP);
  bind(f->GetWidth);
  bind(f->GetHeight);
  bind(f->GetBits);
  bind(f->GetInfo);
  bind(f->GetColorsUsed);
  bind(f->Initialise);
  bind(f->DeInitialise);
  m_functions = f;
  m_functions->Initialise(0);
  return true;
}

void FreeImageBinding::Unload() {
  if (m_functions) {
    m_functions->DeInitialise();
    delete m_functions;
    m_functions = nullptr;
  }
  if (m_handle) {
    dlclose(m_handle);
    m_handle = nullptr;
  }
}

namespace {

// A bitmap of another depth becomes a BMP file (FreeImage's header,
// palette and rows are those of a device-independent bitmap), which Qt
// reads.
QImage ImageFromDib(const uint8_t *info, unsigned coloursUsed, const uint8_t *bits, unsigned width, unsigned height,
                    unsigned bpp) {
  const uint32_t headerSize = qFromLittleEndian<uint32_t>(info);
  if (headerSize < InfoHeaderSize) return {};
  const uint32_t paletteSize = coloursUsed * 4;
  const uint32_t stride = ((width * bpp + 31) / 32) * 4;
  const uint32_t pixelsSize = stride * height;
  const uint32_t offset = 14 + headerSize + paletteSize;
  QByteArray file;
  file.reserve(int(offset + pixelsSize));
  file.append("BM", 2);
  const uint32_t fileSize = qToLittleEndian(offset + pixelsSize);
  file.append(reinterpret_cast<const char *>(&fileSize), 4);
  file.append(4, '\0');
  const uint32_t pixelsOffset = qToLittleEndian(offset);
  file.append(reinterpret_cast<const char *>(&pixelsOffset), 4);
  file.append(reinterpret_cast<const char *>(info), int(headerSize + paletteSize));
  file.append(reinterpret_cast<const char *>(bits), int(pixelsSize));
  return QImage::fromData(file, "BMP");
}

}  // namespace

bool FreeImageBinding::LoadImageFromMemory(const QByteArray &data, QImage &target) const {
  target = QImage();
  if (!m_functions || data.isEmpty()) return false;
  const Functions &f = *m_functions;
  // FreeImage only reads from the stream; the copy keeps `data` untouched.
  QByteArray bytes = data;
  FIMEMORY *stream = f.OpenMemory(reinterpret_cast<uint8_t *>(bytes.data()), uint32_t(bytes.size()));
  if (!stream) return false;
  const FREE_IMAGE_FORMAT format = f.GetFileTypeFromMemory(stream, 0);
  FIBITMAP *bitmap =
      format == FIF_UNKNOWN ? nullptr : f.LoadFromMemory(format, stream, format == FIF_JPEG ? JPEG_ACCURATE : 0);
  if (bitmap) {
    const unsigned width = f.GetWidth(bitmap);
    const unsigned height = f.GetHeight(bitmap);
    const uint8_t *bits = f.GetBits(bitmap);
    if (f.GetBPP(bitmap) == 32 && bits) {
      // FreeImage keeps its rows bottom-up, as BGRA: Qt's ARGB32 in memory.
      QImage image(int(width), int(height), QImage::Format_ARGB32);
      for (unsigned y = 0; y < height && !image.isNull(); ++y)
        memcpy(image.scanLine(int(height - 1 - y)), bits + size_t(y) * width * 4, size_t(width) * 4);
      target = image;
    } else if (bits) {
      const QImage image =
          ImageFromDib(f.GetInfo(bitmap), f.GetColorsUsed(bitmap), bits, width, height, f.GetBPP(bitmap));
      if (!image.isNull() && image.width() > 0 && image.height() > 0)
        target = image.convertToFormat(QImage::Format_ARGB32);
    }
    f.Unload(bitmap);
  }
  f.CloseMemory(stream);
  return target.width() > 0 && target.height() > 0;
}

FreeImageBinding &FreeImageLibrary() {
  static FreeImageBinding binding;
  return binding;
}
