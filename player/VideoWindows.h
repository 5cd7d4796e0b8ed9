// The library's video-window calls (extra windows, pointing and placing the
// picture). They are looked up in the loaded library at run time, so the
// player also runs on a library build that does not offer them yet: the
// calls then fail as the library's own failures do.
#pragma once

#include "zelvo.h"

// Zelvo_ChannelAddWindow: the new window id, 0 when it failed.
uint32_t AddVideoWindow(ChannelHandle channel, ZelvoWindow window);
// Zelvo_ChannelSetWindow: 0 when applied.
int32_t SetVideoWindow(ChannelHandle channel, uint32_t windowId, ZelvoWindow window);
// Zelvo_ChannelResizeWindow with the picture's rectangle: 0 when applied.
int32_t ResizeVideoWindow(ChannelHandle channel, uint32_t windowId, int32_t left, int32_t top, int32_t width,
                          int32_t height);
// Whether the library offers all three.
bool VideoWindowsAvailable();
