// Playback of the main window: opening and starting list entries, what
// follows the end of a medium or segment, the two polling timers, and the
// Play, Pause and Stop commands.
#include "Main.h"

#include "BusyCursor.h"
#include "MonitorChoice.h"
#include "SecondaryDisplay.h"
#include "SelectionListModel.h"
#include "Settings.h"
#include "TrackBar.h"

#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>
#include <utility>

namespace {

// The README's section on installing the GStreamer plug-ins that decode
// more formats.
const char MissingCodecsHelp[] = "https://www.quarnel.com/lumivista/README.md#missing-codecs";

}  // namespace

void TFormPlayer::ConnectPlayback() {
  connect(ToolButtonPlay, &QToolButton::clicked, this, &TFormPlayer::ToolButtonPlayClick);
  connect(ToolButtonPause, &QToolButton::clicked, this, &TFormPlayer::ToolButtonPauseClick);
  connect(ToolButtonStop, &QToolButton::clicked, this, &TFormPlayer::ToolButtonStopClick);
  connect(TimerStatus, &QTimer::timeout, this, &TFormPlayer::TimerStatusTimer);
  connect(TimerSubAdvance, &QTimer::timeout, this, &TFormPlayer::TimerSubAdvanceTimer);
  connect(Session.get(), &PlaybackSession::MediumChanged, this, [this] {
    const bool dvd = Session->IsDvd();
    Navigation1->menuAction()->setVisible(false);
    if (dvd) SetTitlesInfo();
    if (FormSecondaryViewer) FormSecondaryViewer->SetDvdMenu(dvd);
  });
  TimerSubAdvance->setTimerType(Qt::PreciseTimer);
  TimerSubAdvance->start();
}

void TFormPlayer::PlayVideo(int index, TVideoList list, int loopCounter) {
  const BusyCursor busy;
  QList<QRect> monitors;
  for (const QScreen *screen : QGuiApplication::screens()) monitors << screen->geometry();
  const int monitor =
      ChooseSecondaryMonitor(monitors, QCursor::pos(), FormSettings ? FormSettings->Values().DisplayUse : 0);
  TFormSecondaryViewer &viewer = SecondaryViewer();
  // The keys stay where the operator has them: on the audience screen when
  // it has them (a DVD's menu is driven there), otherwise on this window,
  // whatever window managers do with a window shown full screen.
  const bool audienceHasKeys = viewer.isActiveWindow();
  viewer.ShowOnMonitor(monitor >= 0 ? monitors[monitor] : QRect(0, 0, 640, 480));
  if (audienceHasKeys)
    viewer.activateWindow();
  else
    activateWindow();

  QString fileName;
  const TPlayListItem *entry = nullptr;
  if (list == TVideoList::vlList) {
    if (index < 0 || index >= ListViewStreams->topLevelItemCount()) return;
    fileName = ListViewStreams->topLevelItem(index)->text(0);
  } else {
    if (!PlayList().IsValidIndex(index)) return;
    entry = &PlayList().Item(index);
    fileName = entry->FileName;
  }

  if (fileName != Session->FileName()) {
    const ZelvoWindow secondary = ZelvoWindow(viewer.winId());
    if (!Session->Open(fileName, secondary)) {
      ShowOpenError(fileName);
      return;
    }
    Zelvo_ChannelSetWindow(Session->Channel(), ZELVO_MAIN_WINDOW, secondary);
    // Without the panel's window the picture still shows on the secondary
    // display.
    PanelWindowId = Zelvo_ChannelAddWindow(Session->Channel(), ZelvoWindow(PanelVideo->winId()));
    TrackBarVideoPlaybackPosition->setMaximum(
        int(std::lround(Zelvo_ChannelGetLength(Session->Channel(), ZELVO_POS_FRAMES))));
  }

  if (entry && entry->AspectRatio > 0 && entry->AspectRatio <= AspectModeCount)
    ResizeVideoDisplays(TAspectMode(entry->AspectRatio - 1));
  else
    AdjustAspectRatio(false);
  Session->Start(list, index, entry ? entry->StartPosition : 0, entry ? entry->EndPosition : -1, loopCounter);
  TimerStatus->start();
  TrackBarVideoPlaybackPosition->setEnabled(true);
  LabelLengthValue->setText(
      FormatTime(std::llround(Zelvo_ChannelGetLength(Session->Channel(), ZELVO_POS_MILLISECONDS))));
  LabelLengthValue->adjustSize();
  ToolButtonMuteClick();
  RebuildFiltersMenu();
  // The library's video window is new, re-parented or moved: the cover
  // goes back on top of it.
  ToolButtonBlankClick();
  // With one monitor the picture covers this window: say how to get back.
  if (viewer.geometry().contains(frameGeometry().center()))
    viewer.ShowHint(QStringLiteral("The picture fills this screen. Press Esc to pause it and return to Lumivista."));

  // Selecting the row moves no focus: keys stay where the operator left them.
  QAbstractItemView *source = ListViewStreams, *other = ListViewSelections;
  if (list != TVideoList::vlList) std::swap(source, other);
  other->clearSelection();
  if (SelectedRow(source) != index)
    source->selectionModel()->select(source->model()->index(index, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFormPlayer::FollowStep(const NextStep &step) {
  if (step.Kind == NextStep::PlayEntry) PlayVideo(step.Index, step.List, step.LoopCounter);
}

void TFormPlayer::ShowOpenError(const QString &fileName) {
  const QString text = QStringLiteral("Error opening file:\r\n") + fileName + QStringLiteral("\r\n") +
                       QStringLiteral(
                           "If this format does not play, the GStreamer plug-ins that decode it are probably "
                           "missing: install the packages gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, "
                           "gstreamer1.0-plugins-ugly and gstreamer1.0-libav. Click 'Yes' to open the help page on "
                           "missing codecs or click 'Cancel' to cancel this operation.");
  if (QMessageBox::information(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::Cancel) != QMessageBox::Yes)
    return;
  QDesktopServices::openUrl(QUrl(QLatin1String(MissingCodecsHelp)));
  QMessageBox::information(this, windowTitle(),
                           QStringLiteral("Please restart Lumivista after installing the codecs!"));
}

void TFormPlayer::PlayNextVideo() { FollowStep(Session->Advance()); }

void TFormPlayer::TimerSubAdvanceTimer() { FollowStep(Session->Tick()); }

void TFormPlayer::TimerStatusTimer() {
  TrackBar *bar = TrackBarVideoPlaybackPosition;
  const ChannelHandle channel = Session->Channel();
  if (Session->IsDvd()) {
    // The products wrap in 32 bits as the disc's own counters do.
    uint32_t total = uint32_t(Zelvo_DVDGetProperty(channel, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH));
    if (total > 172800) total = 0;
    LabelLengthValue->setText(FormatTime(uint32_t(total * 1000u)));
    bar->Tag = 1;
    bar->setMaximum(int(total));
    const uint32_t current = uint32_t(Zelvo_DVDGetProperty(channel, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_PLAY_TIME));
    LabelPlaybackPositionValue->setText(FormatTime(uint32_t(current * 1000u)));
    bar->setValue(int(current));
  } else {
    LabelPlaybackPositionValue->setText(
        FormatTime(std::llround(Zelvo_ChannelGetPosition(channel, ZELVO_POS_MILLISECONDS))));
    bar->Tag = 1;
    bar->setValue(int(std::lround(Zelvo_ChannelGetPosition(channel, ZELVO_POS_FRAMES))));
  }
  bar->Tag = 0;
  LabelPlaybackPositionValue->adjustSize();
  LabelPlaybackPositionValue->repaint();
}

void TFormPlayer::ToolButtonPlayClick() {
  if (Session->Channel() != 0) {
    TimerStatus->start();
    FollowStep(Session->Resume());
  } else if (Selections->rowCount() > 0) {
    PlayVideo(std::max(SelectedRow(ListViewSelections), 0), TVideoList::vlSegmentList);
  } else if (ListViewStreams->topLevelItemCount() > 0) {
    PlayVideo(std::max(SelectedRow(ListViewStreams), 0), TVideoList::vlList);
  }
}

void TFormPlayer::ToolButtonPauseClick() {
  const ChannelHandle channel = Session->Channel();
  if (channel == 0) return;
  if (Zelvo_ChannelGetState(channel) == ZELVO_STATE_PAUSED)
    Zelvo_ChannelPlay(channel);
  else
    Zelvo_ChannelPause(channel);
}

void TFormPlayer::ToolButtonStopClick() {
  Session->Close();
  for (QLabel *label : {LabelLengthValue, LabelPlaybackPositionValue}) {
    label->setText(FormatTime(0));
    label->adjustSize();
  }
}
