// How far past its end a segment of the selection playlist plays before
// the player starts the next one: the player's own window follows a
// playlist of 100 short segments of one file, and at each segment end the
// position the player sees when it decides to move on is compared with the
// segment's end.
//
//   zelvo_segment_bench <media file, at least 90 s long>
//
// Needs an X display (the secondary display window is real). Prints the
// median and the maximum overrun in milliseconds.
#include "Main.h"
#include "SettingsModel.h"
#include "Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int SegmentCount = 100;
constexpr int SegmentLength = 250;   // ms
constexpr int SegmentSpacing = 850;  // ms between segment starts

// Sees each tick of the segment timer before the player does.
class OverrunProbe : public QObject {
 public:
  explicit OverrunProbe(TFormPlayer &player) : m_player(player) {}
  std::vector<double> Overruns;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Timer && m_player.Session->SegmentEnd() != -1 && m_player.Session->Channel() != 0) {
      const double position = Zelvo_ChannelGetPosition(m_player.Session->Channel(), ZELVO_POS_MILLISECONDS);
      // Counted once per segment: after the last one the channel stays
      // stopped past its end.
      if (position >= double(m_player.Session->SegmentEnd()) && m_player.Session->Index() != m_lastEnded) {
        Overruns.push_back(position - double(m_player.Session->SegmentEnd()));
        m_lastEnded = m_player.Session->Index();
      }
    }
    return false;
  }

 private:
  TFormPlayer &m_player;
  int m_lastEnded = -1;
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <media file, at least 90 s long>\n", argv[0]);
    return 2;
  }
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QTemporaryDir home;  // the player's list and settings files stay out of the user's
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QLatin1String(SettingsOrganization));
  QApplication::setApplicationName(QLatin1String(SettingsApplication));
  const QString file = QString::fromLocal8Bit(argv[1]);

  TFormPlayer player;
  player.FormSettings->RadioButtonStop->setChecked(true);
  for (int i = 0; i < SegmentCount; ++i) {
    TPlayListItem item;
    item.FileName = file;
    item.StartPosition = int64_t(i) * SegmentSpacing;
    item.EndPosition = item.StartPosition + SegmentLength;
    player.AddFileToPlayList(item);
  }
  player.show();
  OverrunProbe probe(player);
  player.TimerSubAdvance->installEventFilter(&probe);

  QElapsedTimer clock;
  clock.start();
  player.PlayVideo(0, TVideoList::vlSegmentList);
  if (player.Session->Channel() == 0) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (probe.Overruns.size() >= SegmentCount || clock.elapsed() > 120000) application.quit();
  });
  poll.start(50);
  application.exec();

  std::vector<double> overruns = probe.Overruns;
  if (overruns.empty()) {
    std::fprintf(stderr, "no segment end was reached\n");
    return 1;
  }
  std::sort(overruns.begin(), overruns.end());
  std::printf("segment ends: %zu in %.1f s\n", overruns.size(), clock.elapsed() / 1000.0);
  std::printf("overrun median: %.1f ms\n", overruns[overruns.size() / 2]);
  std::printf("overrun maximum: %.1f ms\n", overruns.back());
  return 0;
}
