// A bar between two stacked widgets: dragging it changes the height of the
// widget below, and the widget above (which stretches in its layout) takes
// the rest. The height of the widget below is the state that is kept in
// the settings, so it is exact and does not depend on the window's size.
#pragma once

#include <QWidget>

class SplitterHandle : public QWidget {
  Q_OBJECT
 public:
  // `above` and `below` are the neighbours; neither is dragged smaller
  // than minSize pixels.
  SplitterHandle(QWidget *above, QWidget *below, int minSize, QWidget *parent);

  int ControlledHeight() const;
  // Gives the widget below this height, but not less than minSize.
  void SetControlledHeight(int height);

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  QWidget *m_above;
  QWidget *m_below;
  int m_minSize;
  int m_pressY = 0;
  int m_pressAbove = 0;
  int m_pressBelow = 0;
};
