#include "VideoWindows.h"

#include "LibraryLookup.h"

namespace {

const auto addWindow = ResolveExport<decltype(Zelvo_ChannelAddWindow)>("Zelvo_ChannelAddWindow");
const auto setWindow = ResolveExport<decltype(Zelvo_ChannelSetWindow)>("Zelvo_ChannelSetWindow");
const auto resizeWindow = ResolveExport<decltype(Zelvo_ChannelResizeWindow)>("Zelvo_ChannelResizeWindow");

constexpr int32_t NotApplied = 1;

} // namespace

uint32_t AddVideoWindow(ChannelHandle channel, ZelvoWindow window)
{
  return addWindow ? addWindow(channel, window) : 0;
}

int32_t SetVideoWindow(ChannelHandle channel, uint32_t windowId, ZelvoWindow window)
{
  return setWindow ? setWindow(channel, windowId, window) : NotApplied;
}

int32_t ResizeVideoWindow(ChannelHandle channel, uint32_t windowId, int32_t left, int32_t top, int32_t width,
                          int32_t height)
{
  return resizeWindow ? resizeWindow(channel, windowId, left, top, width, height) : NotApplied;
}

bool VideoWindowsAvailable() { return addWindow && setWindow && resizeWindow; }
