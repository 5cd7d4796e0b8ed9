#include "XTestInput.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

// libXtst comes without its development files here: its three functions
// are looked up in the run-time library.
struct XTestInput::Functions {
  Display *XDisplay = nullptr;
  void *Library = nullptr;
  int (*FakeKey)(Display *, unsigned int, Bool, unsigned long) = nullptr;
  int (*FakeButton)(Display *, unsigned int, Bool, unsigned long) = nullptr;
  int (*FakeMotion)(Display *, int, int, int, unsigned long) = nullptr;
};

XTestInput::XTestInput() : m_functions(new Functions) {
  m_functions->XDisplay = XOpenDisplay(nullptr);
  m_functions->Library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!m_functions->XDisplay || !m_functions->Library) return;
  int event = 0, error = 0, opcode = 0;
  if (!XQueryExtension(m_functions->XDisplay, "XTEST", &opcode, &event, &error)) return;
  m_functions->FakeKey =
      reinterpret_cast<decltype(m_functions->FakeKey)>(dlsym(m_functions->Library, "XTestFakeKeyEvent"));
  m_functions->FakeButton =
      reinterpret_cast<decltype(m_functions->FakeButton)>(dlsym(m_functions->Library, "XTestFakeButtonEvent"));
  m_functions->FakeMotion =
      reinterpret_cast<decltype(m_functions->FakeMotion)>(dlsym(m_functions->Library, "XTestFakeMotionEvent"));
}

XTestInput::~XTestInput() {
  if (m_functions->XDisplay) XCloseDisplay(m_functions->XDisplay);
  if (m_functions->Library) dlclose(m_functions->Library);
  delete m_functions;
}

bool XTestInput::Available() const {
  return m_functions->FakeKey && m_functions->FakeButton && m_functions->FakeMotion;
}

void XTestInput::Key(unsigned long keySymbol) {
  const unsigned int code = XKeysymToKeycode(m_functions->XDisplay, keySymbol);
  m_functions->FakeKey(m_functions->XDisplay, code, True, 0);
  m_functions->FakeKey(m_functions->XDisplay, code, False, 0);
  XSync(m_functions->XDisplay, False);
}

void XTestInput::Click(const QPoint &screenPoint) {
  m_functions->FakeMotion(m_functions->XDisplay, -1, screenPoint.x(), screenPoint.y(), 0);
  m_functions->FakeButton(m_functions->XDisplay, 1, True, 0);
  m_functions->FakeButton(m_functions->XDisplay, 1, False, 0);
  XSync(m_functions->XDisplay, False);
}
