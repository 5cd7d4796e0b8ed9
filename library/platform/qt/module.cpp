// The entry points of libzelvo_ui_qt.so (declared in ui_module.h): the
// library's message box and property frame, shown with Qt Widgets inside
// the host's QApplication.
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "platform/qt/property_frame.h"
#include "platform/qt/ui_module.h"

#define ZELVO_UI_EXPORT __attribute__((visibility("default")))

namespace {

// The owner of a modal window: one of the application's own widgets when
// the window id is one of them, else (on X11) a wrapper of the foreign
// window that the dialog is made transient for.
class Owner {
 public:
  explicit Owner(uintptr_t window) {
    if (!window) return;
    if (QWidget *widget = QWidget::find(WId(window))) {
      widget_ = widget->window();
    } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
      foreign_.reset(QWindow::fromWinId(WId(window)));
    }
  }
  // The parent widget to construct the dialog with, or null.
  QWidget *widget() const { return widget_; }
  // Called once the dialog exists, before it is shown.
  void Adopt(QWidget *dialog) const {
    if (!foreign_) return;
    dialog->winId();  // creates the dialog's native window
    if (QWindow *handle = dialog->windowHandle()) handle->setTransientParent(foreign_.get());
  }

 private:
  QWidget *widget_ = nullptr;
  std::unique_ptr<QWindow> foreign_;
};

}  // namespace

extern "C" {

ZELVO_UI_EXPORT int zelvo_ui_has_application(void) {
  auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
  return application && QThread::currentThread() == application->thread() ? 1 : 0;
}

ZELVO_UI_EXPORT int zelvo_ui_message_box(const char *text, const char *caption) {
  if (!zelvo_ui_has_application() || !text || !caption) return 0;
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(caption), QString::fromUtf8(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
  return 1;
}

ZELVO_UI_EXPORT int zelvo_ui_show_property_frame(uintptr_t owner, const char *caption, void *gobject) {
  if (!zelvo_ui_has_application() || !caption || !G_IS_OBJECT(gobject)) return 0;
  const Owner parent(owner);
  zelvo::ui::PropertyFrame frame(G_OBJECT(gobject), QString::fromUtf8(caption), parent.widget());
  parent.Adopt(&frame);
  // exec() runs a nested event loop; on Linux it iterates the GLib main
  // context, so the library's graph notifications go on meanwhile.
  frame.exec();
  return 1;
}

}  // extern "C"
