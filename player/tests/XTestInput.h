// Keys and mouse clicks made by the X server itself (its XTEST extension),
// as a keyboard and mouse make them: a key goes to the window that has the
// X input focus, a click to the window under the pointer. Unlike Qt Test's
// events they pass through everything that lies on the screen, the
// library's video windows included.
#pragma once

#include <QPoint>

class XTestInput {
 public:
  XTestInput();
  ~XTestInput();
  XTestInput(const XTestInput &) = delete;
  XTestInput &operator=(const XTestInput &) = delete;

  // The X display answers and has the extension.
  bool Available() const;
  // Presses and releases the key with this X key symbol (XK_Down, ...).
  void Key(unsigned long keySymbol);
  // Moves the pointer to `screenPoint` and clicks the left button there.
  void Click(const QPoint &screenPoint);

 private:
  struct Functions;
  Functions *m_functions;
};
