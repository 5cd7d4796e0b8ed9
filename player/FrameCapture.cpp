#include "FrameCapture.h"

#include "LibraryLookup.h"
#include "Snapshot.h"

#include <cstdlib>
#include <memory>

namespace {

const auto getBitmap = ResolveExport<decltype(Zelvo_ChannelGetBitmap)>("Zelvo_ChannelGetBitmap");

} // namespace

QImage CaptureChannelImage(ChannelHandle channel)
{
  if (!getBitmap)
    return {};
  // The bitmap block is ours to release, whatever it holds.
  const std::unique_ptr<void, decltype(&std::free)> bitmap(getBitmap(channel), &std::free);
  return ImageFromBitmap(bitmap.get());
}

bool FrameCaptureAvailable() { return getBitmap != nullptr; }
