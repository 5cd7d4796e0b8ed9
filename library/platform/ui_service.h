// The platform's UI service: the few windows the library itself shows, a
// message box and a filter's property frame. The library links no GUI
// toolkit; when the host runs a Qt application, a Qt implementation
// (libzelvo_ui_qt.so, next to the library) is loaded at run time and shows
// them. Without it, messages go to standard error and no frame opens.
// Call on the host's GUI thread (the library thread).
#pragma once

#include <glib-object.h>

#include <cstdint>

namespace zelvo::platform {

// Shows `text` under `caption` and returns when it is closed.
void MessageBox(const char *text, const char *caption);

// Opens the modal property frame of `object` titled `caption`, transient
// for the X11 window `owner` (0, or a window that does not exist: no owner).
// Returns when the user closes it; the host's main loop keeps running
// meanwhile. False when no frame could be shown.
bool ShowPropertyFrame(uintptr_t owner, const char *caption, GObject *object);

}  // namespace zelvo::platform
