#include "TrackBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TrackBar::TrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent) {}

void TrackBar::SetSelStart(int value) {
  m_selStart = value;
  update();
}

void TrackBar::SetSelEnd(int value) {
  m_selEnd = value;
  update();
}

void TrackBar::paintEvent(QPaintEvent *event) {
  QSlider::paintEvent(event);
  const int low = std::clamp(std::min(m_selStart, m_selEnd), minimum(), maximum());
  const int high = std::clamp(std::max(m_selStart, m_selEnd), minimum(), maximum());
  if (low == high) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const int span = groove.width() - handle.width();
  const auto xOf = [&](int value) {
    return groove.x() + handle.width() / 2 +
           QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, option.upsideDown);
  };
  const int middle = groove.center().y();
  QPainter painter(this);
  const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight);
  painter.fillRect(QRect(QPoint(xOf(low), middle - 2), QPoint(xOf(high), middle + 1)), colour);
  // Ticks mark both ends of the range, as on classic track bars.
  painter.setPen(palette().color(QPalette::WindowText));
  for (int x : {xOf(low), xOf(high)}) painter.drawLine(x, groove.top() - 4, x, groove.top() - 1);
}
