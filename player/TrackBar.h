// A slider that also shows a selected range of its values, drawn over its
// groove (the position bar's marks, the volume bar's level), and carries a
// guard flag for updates made by the program rather than the operator.
#pragma once

#include <QSlider>

class TrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TrackBar(QWidget *parent);

  // The selected range, between the smaller and the larger of the two.
  int SelStart() const { return m_selStart; }
  int SelEnd() const { return m_selEnd; }
  void SetSelStart(int value);
  void SetSelEnd(int value);
  // Non-zero while the program moves the bar.
  int Tag = 0;

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  int m_selStart = 0;
  int m_selEnd = 0;
};
