// The property frame inside a Qt host: a filter listed by
// Zelvo_ChannelGetConnectedFilters opens under its own name, its editors
// change the element on OK and Apply and not on Cancel, the frame finds its
// owner, and graph events keep arriving while it is open.
#include <gst/gst.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "zelvo.h"

// Last: Xlib's macros clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace {

constexpr char kRenderer[] = "NULL Video Renderer";

std::vector<std::string> g_names;  // the list Zelvo_ChannelGetConnectedFilters gave

void Collect(uintptr_t, const char *name, uint32_t, uintptr_t) { g_names.push_back(name); }

int g_ends = 0;
void OnSync(ChannelHandle, uint32_t type, uint32_t, uintptr_t) {
  if (type == ZELVO_SYNC_END) ++g_ends;
}

std::string Media(const char *name) {
  const char *dir = std::getenv("ZELVO_TEST_MEDIA");
  return std::string(dir ? dir : "test-media") + "/" + name;
}

QDialogButtonBox *Buttons(QDialog *frame) { return frame->findChild<QDialogButtonBox *>(); }

void Press(QDialog *frame, QDialogButtonBox::StandardButton which) {
  if (QDialogButtonBox *box = Buttons(frame)) box->button(which)->click();
}

// Types `text` into the spin box as a user would.
void Type(QAbstractSpinBox *box, const QString &text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
  QTest::keyClick(box, Qt::Key_Tab);
}

}  // namespace

class PropertyFrameHost : public QObject {
  Q_OBJECT

 private:
  ChannelHandle channel_ = 0;
  int32_t renderer_index_ = -1;

  GstElement *Renderer() {
    auto *pipeline = static_cast<GstBin *>(Zelvo_GetGraph(channel_));
    return pipeline ? gst_bin_get_by_name(pipeline, kRenderer) : nullptr;
  }
  bool Qos() {
    gboolean qos = FALSE;
    GstElement *renderer = Renderer();
    g_object_get(renderer, "qos", &qos, nullptr);
    gst_object_unref(renderer);
    return qos;
  }
  gint64 MaxLateness() {
    gint64 lateness = 0;
    GstElement *renderer = Renderer();
    g_object_get(renderer, "max-lateness", &lateness, nullptr);
    gst_object_unref(renderer);
    return lateness;
  }

  // Opens the frame of filter `index` and runs `act` on it once it is
  // shown; `act` must close it. Fails the test when no frame opens.
  void WithFrame(int32_t index, ZelvoWindow owner, const std::function<void(QDialog *)> &act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
      auto *frame = qobject_cast<QDialog *>(QApplication::activeModalWidget());
      if (!frame || acted) return;
      acted = true;
      act(frame);
      if (frame->isVisible()) frame->reject();  // a failed check must not leave it open
    });
    poll.start();
    Zelvo_ShowFilterPropertyPage(channel_, index, owner);
    poll.stop();
    QVERIFY2(acted, "no property frame opened");
    QCOMPARE(Zelvo_ErrorGetCode(), ZELVO_OK);
  }

 private slots:
  void initTestCase() {
    QCOMPARE(Zelvo_Init(0), 1u);
    Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, ZELVO_RENDERER_NULL);
    const std::string clip = Media("clip.mp4");
    channel_ = Zelvo_StreamCreateFile(clip.c_str(), 0, 0, 0);
    QVERIFY(channel_ != 0);
    QCOMPARE(Zelvo_ChannelPlay(channel_), 1u);
    g_names.clear();
    const uint32_t count = Zelvo_ChannelGetConnectedFilters(channel_, Collect);
    QCOMPARE(size_t(count), g_names.size());
    for (size_t i = 0; i < g_names.size(); ++i)
      if (g_names[i] == kRenderer) renderer_index_ = int32_t(i);
    QVERIFY(renderer_index_ >= 0);
  }

  void cleanupTestCase() {
    Zelvo_StreamFree(channel_);
    Zelvo_Free();
  }

  void okAppliesWhatTheUserChanged() {
    const bool qos = Qos();
    WithFrame(renderer_index_, 0, [&](QDialog *frame) {
      QCOMPARE(frame->windowTitle(), QString(kRenderer));
      auto *box = frame->findChild<QCheckBox *>("qos");
      auto *lateness = frame->findChild<QAbstractSpinBox *>("max-lateness");
      QVERIFY(box && lateness);
      QCOMPARE(box->isChecked(), qos);
      // A value without an editor is text the user cannot change; the
      // element's graph name is not offered at all.
      auto *stats = frame->findChild<QLineEdit *>("stats");
      QVERIFY(stats && stats->isReadOnly());
      QVERIFY(!frame->findChild<QWidget *>("name"));
      box->click();
      Type(lateness, "123456789012");  // beyond the range of an int
      Press(frame, QDialogButtonBox::Ok);
    });
    QCOMPARE(Qos(), !qos);
    QCOMPARE(MaxLateness(), gint64(123456789012));
  }

  void applyWritesAtOnceAndCancelDropsTheRest() {
    const bool qos = Qos();
    WithFrame(renderer_index_, 0, [&](QDialog *frame) {
      auto *box = frame->findChild<QCheckBox *>("qos");
      auto *lateness = frame->findChild<QAbstractSpinBox *>("max-lateness");
      QVERIFY(box && lateness);
      Type(lateness, "-1");
      Press(frame, QDialogButtonBox::Apply);
      QCOMPARE(MaxLateness(), gint64(-1));
      QVERIFY(frame->isVisible());
      box->click();
      Press(frame, QDialogButtonBox::Cancel);
    });
    QCOMPARE(Qos(), qos);
    QCOMPARE(MaxLateness(), gint64(-1));
  }

  void ownerWindowParentsTheFrame() {
    QWidget host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    WithFrame(renderer_index_, ZelvoWindow(host.winId()), [&](QDialog *frame) {
      QCOMPARE(frame->parentWidget(), &host);
      Press(frame, QDialogButtonBox::Cancel);
    });
    // A window of another toolkit: the frame is transient for it.
    Display *display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const Window foreign = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    XMapWindow(display, foreign);
    XSync(display, False);
    WithFrame(renderer_index_, ZelvoWindow(foreign), [&](QDialog *frame) {
      QWindow *transient = frame->windowHandle() ? frame->windowHandle()->transientParent() : nullptr;
      QVERIFY(transient);
      QCOMPARE(transient->winId(), WId(foreign));
      Press(frame, QDialogButtonBox::Cancel);
    });
    XDestroyWindow(display, foreign);
    XCloseDisplay(display);
    // An id that names no window: the frame opens without an owner.
    WithFrame(renderer_index_, 0x7ffffff0, [&](QDialog *frame) {
      QCOMPARE(frame->parentWidget(), nullptr);
      Press(frame, QDialogButtonBox::Cancel);
    });
  }

  void graphEventsArriveWhileTheFrameIsOpen() {
    g_ends = 0;
    Zelvo_ChannelCallBackSync(channel_, OnSync, 0);
    QCOMPARE(Zelvo_ChannelSetPosition(channel_, 3.5, ZELVO_POS_SECONDS), 1u);
    Zelvo_ChannelPlay(channel_);  // in case an earlier end stopped it
    WithFrame(renderer_index_, 0, [&](QDialog *frame) {
      QTRY_VERIFY_WITH_TIMEOUT(g_ends > 0, 5000);
      Press(frame, QDialogButtonBox::Cancel);
    });
    Zelvo_ChannelCallBackSync(channel_, nullptr, 0);
  }
};

QTEST_MAIN(PropertyFrameHost)
#include "property_frame_host.moc"
