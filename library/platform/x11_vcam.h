// The virtual-camera link on X11: finding the component's top-level window
// by its title, and the client messages and the frame property it is sent.
// The protocol is described with ZELVO_VCAM_* in zelvo.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zelvo::platform {

// The first top-level window (a child of the root window, or a client
// window inside a window manager's frame) whose _NET_WM_NAME or WM_NAME is
// `title`; 0 when none or without a display.
uintptr_t FindTopLevelWindow(const char *title);

// Sends the component's window a ZELVO_VCAM client message carrying
// `message`, `flags` and `value`; returns once the X server has processed
// it. False when the window is gone or there is no display.
bool SendVCamMessage(uintptr_t window, uint32_t message, uint32_t flags, int64_t value);

// Stores `size` bytes at `data` as the window's ZELVO_VCAM_FRAME property,
// then sends the ZELVO_VCAM_FRAME notification with `value`; returns once
// the X server has processed both. False when the window is gone or there
// is no display.
bool PushVCamFrame(uintptr_t window, uint64_t value, const void *data, size_t size);

}  // namespace zelvo::platform
