#include "SecondaryDisplay.h"

#include "zelvo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QVBoxLayout>

std::optional<DvdMenuAction> DvdMenuActionForKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return DvdMenuAction{ZELVO_DVD_MENU_ACTIVATE, 0, 0};
    case Qt::Key_Left:
      return DvdMenuAction{ZELVO_DVD_MENU_SELECT_RELATIVE, ZELVO_DVD_MENU_LEFT, 0};
    case Qt::Key_Right:
      return DvdMenuAction{ZELVO_DVD_MENU_SELECT_RELATIVE, ZELVO_DVD_MENU_RIGHT, 0};
    case Qt::Key_Up:
      return DvdMenuAction{ZELVO_DVD_MENU_SELECT_RELATIVE, ZELVO_DVD_MENU_UP, 0};
    case Qt::Key_Down:
      return DvdMenuAction{ZELVO_DVD_MENU_SELECT_RELATIVE, ZELVO_DVD_MENU_DOWN, 0};
    default:
      return std::nullopt;
  }
}

namespace {

void MakeBlack(QWidget *widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::black);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Puts a widget's own X11 window above every sibling window, also above
// the library's video window, which Qt does not know: QWidget::raise()
// does nothing when the widget is last among its Qt siblings already.
void RaiseAboveVideo(QWidget *widget) {
  widget->raise();
  if (QWindow *window = widget->windowHandle()) window->raise();
}

}  // namespace

TFormSecondaryViewer::TFormSecondaryViewer()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSecondaryViewer"));
  setWindowTitle(QStringLiteral("Secondary Video Viewer"));
  // The main window ends the program; this one only hides.
  setAttribute(Qt::WA_QuitOnClose, false);
  // The library renders into this window's own X11 window.
  setAttribute(Qt::WA_NativeWindow);
  MakeBlack(this);
  setMouseTracking(true);

  PanelBlank = new QWidget(this);
  PanelBlank->setObjectName(QStringLiteral("PanelBlank"));
  // Its own X11 window, so that it can lie above the library's video window.
  PanelBlank->setAttribute(Qt::WA_NativeWindow);
  MakeBlack(PanelBlank);
  PanelBlank->hide();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PanelBlank);

  // Its own X11 window too, above the library's video window.
  LabelHint = new QLabel(this);
  LabelHint->setObjectName(QStringLiteral("LabelHint"));
  LabelHint->setAttribute(Qt::WA_NativeWindow);
  LabelHint->setStyleSheet(QStringLiteral("background: #202020; color: white; padding: 8px;"));
  LabelHint->hide();
  m_hintTimer = new QTimer(this);
  m_hintTimer->setSingleShot(true);
  m_hintTimer->setInterval(6000);
  connect(m_hintTimer, &QTimer::timeout, LabelHint, &QWidget::hide);
}

void TFormSecondaryViewer::ShowHint(const QString &text) {
  LabelHint->setText(text);
  LabelHint->adjustSize();
  LabelHint->move((width() - LabelHint->width()) / 2, height() / 20);
  LabelHint->show();
  RaiseAboveVideo(LabelHint);
  m_hintTimer->start();
}

void TFormSecondaryViewer::ShowOnMonitor(const QRect &bounds) {
  // Full-screen state on top of the exact bounds: window managers then keep
  // the window above panels and task bars.
  setGeometry(bounds);
  showFullScreen();
  raise();
}

void TFormSecondaryViewer::SetBlank(bool blank) {
  PanelBlank->setVisible(blank);
  if (blank) {
    RaiseAboveVideo(PanelBlank);
    PanelBlank->repaint();
  }
}

void TFormSecondaryViewer::SetDvdMenu(bool active) { m_dvdMenu = active; }

void TFormSecondaryViewer::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    emit PauseRequested();
    close();
  }
  if (!m_dvdMenu) return;
  if (const auto action = DvdMenuActionForKey(event->key())) emit DvdMenuCommand(action->Action, action->X, action->Y);
}

void TFormSecondaryViewer::mousePressEvent(QMouseEvent *event) {
  if (!m_dvdMenu) return;
  const QPoint at = event->position().toPoint();
  emit DvdMenuCommand(ZELVO_DVD_MENU_ACTIVATE_AT, at.x(), at.y());
}

void TFormSecondaryViewer::mouseMoveEvent(QMouseEvent *event) {
  if (!m_dvdMenu) return;
  const QPoint at = event->position().toPoint();
  emit DvdMenuCommand(ZELVO_DVD_MENU_SELECT_AT, at.x(), at.y());
}

void TFormSecondaryViewer::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  emit SizeChanged();
}
