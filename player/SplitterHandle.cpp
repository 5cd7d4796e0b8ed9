#include "SplitterHandle.h"

#include <QMouseEvent>
#include <algorithm>

SplitterHandle::SplitterHandle(QWidget *above, QWidget *below, int minSize, QWidget *parent)
    : QWidget(parent), m_above(above), m_below(below), m_minSize(minSize) {
  setCursor(Qt::SplitVCursor);
}

int SplitterHandle::ControlledHeight() const { return m_below->maximumHeight(); }

void SplitterHandle::SetControlledHeight(int height) { m_below->setFixedHeight(std::max(height, m_minSize)); }

void SplitterHandle::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  m_pressY = event->globalPosition().toPoint().y();
  m_pressAbove = m_above->height();
  m_pressBelow = ControlledHeight();
}

void SplitterHandle::mouseMoveEvent(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const int moved = m_pressY - event->globalPosition().toPoint().y();
  const int largest = m_pressBelow + std::max(0, m_pressAbove - m_minSize);
  SetControlledHeight(std::clamp(m_pressBelow + moved, m_minSize, std::max(m_minSize, largest)));
}
