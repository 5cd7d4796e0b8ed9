// The C entry points of libzelvo_ui_qt.so, the Qt implementation of the
// library's UI service. libzelvo.so finds the module next to itself and
// loads it at run time, only in a process that already runs Qt Widgets;
// every entry point runs on the calling thread, which must be the thread of
// the QApplication.
#pragma once

#include <cstdint>

// File name of the module, in the directory of libzelvo.so.
#define ZELVO_UI_MODULE_FILE "libzelvo_ui_qt.so"

extern "C" {

// 1 when a QApplication exists and the calling thread is its thread, so the
// other entry points can show windows; else 0.
int zelvo_ui_has_application(void);

// A modal message box with an OK button; returns when it is closed. 1 when
// it was shown.
int zelvo_ui_message_box(const char *text, const char *caption);

// The modal property frame of `gobject` (a GObject *) titled `caption`,
// transient for the X11 window `owner` (0: no owner). Returns when the user
// closes it, having applied what the user confirmed. 1 when it was shown.
int zelvo_ui_show_property_frame(uintptr_t owner, const char *caption, void *gobject);

}  // extern "C"
