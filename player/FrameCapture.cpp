#include "FrameCapture.h"

#include "Snapshot.h"

#include <cstdlib>
#include <memory>

QImage CaptureChannelImage(ChannelHandle channel) {
  // The bitmap block is ours to release, whatever it holds.
  const std::unique_ptr<void, decltype(&std::free)> bitmap(Zelvo_ChannelGetBitmap(channel), &std::free);
  return ImageFromBitmap(bitmap.get());
}
