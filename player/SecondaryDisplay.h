// The borderless, always-on-top black window that covers the monitor that
// shows the picture. The library renders the open medium into it; keys and
// mouse actions on it drive a DVD's menu.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>

// What a key sends to a DVD's menu: the menu action and its two arguments.
struct DvdMenuAction {
  int32_t Action;
  int32_t X;
  int32_t Y;
  bool operator==(const DvdMenuAction &) const = default;
};

// Enter activates the highlighted button; the arrow keys move the
// highlight. Other keys send nothing.
std::optional<DvdMenuAction> DvdMenuActionForKey(int qtKey);

class QLabel;
class QTimer;

class TFormSecondaryViewer : public QWidget {
  Q_OBJECT
 public:
  TFormSecondaryViewer();

  // Black cover over the picture, shown by the main window's Blank button.
  QWidget *PanelBlank;
  // A line over the picture that says how to get back to the operator's
  // window, when the picture covers it (one monitor).
  QLabel *LabelHint;

  // Covers the monitor with these bounds completely and shows the window.
  void ShowOnMonitor(const QRect &bounds);
  void SetBlank(bool blank);
  // Shows LabelHint with `text` on top of the picture for a few seconds.
  void ShowHint(const QString &text);
  // Whether keys and mouse actions go to a DVD menu: only while the open
  // medium is a DVD.
  void SetDvdMenu(bool active);

 signals:
  // Esc: the main window's Pause command runs, then the window hides.
  void PauseRequested();
  // The window changed size: the picture's rectangle must follow.
  void SizeChanged();
  // An action for the open DVD's menu (the library's DVD menu actions:
  // highlight or press the button at a point, press the highlighted one,
  // move the highlight).
  void DvdMenuCommand(int32_t action, int32_t x, int32_t y);

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  bool m_dvdMenu = false;
  QTimer *m_hintTimer;
};
