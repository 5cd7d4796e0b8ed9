// Playback of the main window: opening and starting list entries, what
// follows the end of a medium or segment, the two polling timers, and the
// Play, Pause and Stop commands.
#include "Main.h"

#include "BusyCursor.h"
#include "MonitorChoice.h"
#include "PlaybackOrder.h"
#include "SecondaryDisplay.h"
#include "Settings.h"
#include "TrackBar.h"
#include "VideoWindows.h"

#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>

namespace {

// The README's section on installing the GStreamer plug-ins that decode
// more formats.
const char MissingCodecsHelp[] = "https://www.quarnel.com/lumivista/README.md#missing-codecs";

const char16_t *Utf16(const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); }

// The library calls this on the main thread, inside its event handling:
// the next medium is opened later, from the main window's event queue.
void PlaybackSyncCallback(ChannelHandle handle, uint32_t type, uint32_t, uintptr_t user)
{
  if (type != ZELVO_SYNC_END)
    return;
  auto *player = reinterpret_cast<TFormPlayer *>(user);
  QMetaObject::invokeMethod(
      player,
      [player, handle] {
        if (handle == player->CurrentChannel)
          player->PlayNextVideo();
      },
      Qt::QueuedConnection);
}

} // namespace

void TFormPlayer::ConnectPlayback()
{
  connect(ToolButtonPlay, &QToolButton::clicked, this, &TFormPlayer::ToolButtonPlayClick);
  connect(ToolButtonPause, &QToolButton::clicked, this, &TFormPlayer::ToolButtonPauseClick);
  connect(ToolButtonStop, &QToolButton::clicked, this, &TFormPlayer::ToolButtonStopClick);
  connect(TimerStatus, &QTimer::timeout, this, &TFormPlayer::TimerStatusTimer);
  connect(TimerSubAdvance, &QTimer::timeout, this, &TFormPlayer::TimerSubAdvanceTimer);
  TimerSubAdvance->setTimerType(Qt::PreciseTimer);
  TimerSubAdvance->start();
}

bool TFormPlayer::LoopAtEnd() const { return FormSettings && FormSettings->RadioButtonLoop->isChecked(); }

void TFormPlayer::PlayVideo(int index, TVideoList list)
{
  const BusyCursor busy;
  QList<QRect> monitors;
  for (const QScreen *screen : QGuiApplication::screens())
    monitors << screen->geometry();
  const int monitor = ChooseSecondaryMonitor(monitors, QCursor::pos(),
                                             FormSettings ? FormSettings->ComboBoxDisplay->currentIndex() : 0);
  TFormSecondaryViewer &viewer = SecondaryViewer();
  viewer.ShowOnMonitor(monitor >= 0 ? monitors[monitor] : QRect(0, 0, 640, 480));
  ToolButtonBlankClick();
  activateWindow();
  setFocus();

  QString fileName;
  if (list == TVideoList::vlList) {
    if (index < 0 || index >= ListViewStreams->topLevelItemCount())
      return;
    fileName = ListViewStreams->topLevelItem(index)->text(0);
  } else {
    if (index < 0 || index >= ListViewSelections->topLevelItemCount() || !PlayList.IsValidIndex(index))
      return;
    fileName = PlayList.Item(index).FileName;
  }
  CurrentList = list;

  if (fileName != CurrentFileName) {
    if (CurrentChannel != 0) {
      Zelvo_StreamFree(CurrentChannel);
      CurrentChannel = 0;
      CurrentFileName.clear();
      Navigation1->menuAction()->setVisible(false);
      IsDVD = false;
    }
    const ZelvoWindow secondary = ZelvoWindow(viewer.winId());
    if (QFileInfo(fileName).isFile()) {
      CurrentChannel = Zelvo_StreamCreateFile(Utf16(fileName), 0, secondary, ZELVO_UNICODE);
    } else {
      CurrentChannel = Zelvo_StreamCreateDVD(Utf16(fileName), secondary, ZELVO_UNICODE);
      IsDVD = true;
      // A DVD that did not open gets no "Navigation": its commands would
      // have no disc to act on.
      if (CurrentChannel != 0)
        SetTitlesInfo();
    }
    viewer.SetDvdMenu(IsDVD && CurrentChannel != 0);
    if (CurrentChannel == 0) {
      IsDVD = false;
      ShowOpenError(fileName);
      return;
    }
    SetVideoWindow(CurrentChannel, ZELVO_MAIN_WINDOW, secondary);
    // Without the panel's window the picture still shows on the secondary
    // display.
    PanelWindowId = AddVideoWindow(CurrentChannel, ZelvoWindow(PanelVideo->winId()));
    TrackBarVideoPlaybackPosition->setMaximum(int(std::lround(Zelvo_ChannelGetLength(CurrentChannel, ZELVO_POS_FRAMES))));
    TrackBarVideoPlaybackPosition->setEnabled(true);
    SegmentEnd = -1;
  }

  const TPlayListItem *entry = list == TVideoList::vlSegmentList ? &PlayList.Item(index) : nullptr;
  if (entry && entry->AspectRatio > 0 && entry->AspectRatio <= AspectModeCount)
    ResizeVideoDisplays(TAspectMode(entry->AspectRatio - 1));
  else
    AdjustAspectRatio(false);
  if (entry) {
    SegmentEnd = entry->EndPosition;
    Zelvo_ChannelSetPosition(CurrentChannel, double(entry->StartPosition), ZELVO_POS_MILLISECONDS);
  } else {
    Zelvo_ChannelSetPosition(CurrentChannel, 0.0, ZELVO_POS_MILLISECONDS);
    SegmentEnd = -1;
  }
  Zelvo_ChannelPlay(CurrentChannel);
  TimerStatus->start();
  TrackBarVideoPlaybackPosition->setEnabled(true);
  LabelLengthValue->setText(FormatTime(std::llround(Zelvo_ChannelGetLength(CurrentChannel, ZELVO_POS_MILLISECONDS))));
  LabelLengthValue->adjustSize();
  ToolButtonMuteClick();
  RebuildFiltersMenu();
  Zelvo_ChannelCallBackSync(CurrentChannel, PlaybackSyncCallback, reinterpret_cast<uintptr_t>(this));
  CurrentFileName = fileName;
  CurrentIndex = index;

  ListViewStreams->clearSelection();
  ListViewSelections->clearSelection();
  QTreeWidget *source = list == TVideoList::vlList ? ListViewStreams : ListViewSelections;
  source->topLevelItem(index)->setSelected(true);
}

void TFormPlayer::ShowOpenError(const QString &fileName)
{
  const QString text =
      QStringLiteral("Error opening file:\r\n") + fileName + QStringLiteral("\r\n") +
      QStringLiteral("If this format does not play, the GStreamer plug-ins that decode it are probably "
                     "missing: install the packages gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, "
                     "gstreamer1.0-plugins-ugly and gstreamer1.0-libav. Click 'Yes' to open the help page on "
                     "missing codecs or click 'Cancel' to cancel this operation.");
  if (QMessageBox::information(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::Cancel) !=
      QMessageBox::Yes)
    return;
  QDesktopServices::openUrl(QUrl(QLatin1String(MissingCodecsHelp)));
  QMessageBox::information(this, windowTitle(), QStringLiteral("Please restart Lumivista after installing the codecs!"));
}

void TFormPlayer::PlayNextVideo()
{
  PlaybackState state;
  state.CurrentList = CurrentList;
  state.HasChannel = CurrentChannel != 0;
  state.VideoRows = ListViewStreams->topLevelItemCount();
  for (int row = 0; row < state.VideoRows; ++row)
    if (ListViewStreams->topLevelItem(row)->text(0) == CurrentFileName) {
      state.OpenVideoRow = row;
      break;
    }
  state.SelectionRows = ListViewSelections->topLevelItemCount();
  state.CurrentIndex = CurrentIndex;
  state.LoopCounter = LoopCounter;
  const int entry = PlayList.IsValidIndex(CurrentIndex) ? CurrentIndex : 0;
  state.EntryLoop = PlayList.IsValidIndex(entry) ? PlayList.Item(entry).Loop : 0;
  state.LoopAtEnd = LoopAtEnd();

  const NextStep step = DecideNextStep(state);
  switch (step.Kind) {
  case NextStep::Nothing:
    break;
  case NextStep::StopChannel:
    Zelvo_ChannelStop(CurrentChannel);
    break;
  case NextStep::RestartMedium:
    Zelvo_ChannelStop(CurrentChannel);
    Zelvo_ChannelSetPosition(CurrentChannel, 0.0, ZELVO_POS_FRAMES);
    ToolButtonPlayClick();
    break;
  case NextStep::PlayEntry:
    LoopCounter = step.LoopCounter;
    PlayVideo(step.Index, step.List);
    break;
  }
}

void TFormPlayer::TimerSubAdvanceTimer()
{
  if (SegmentEnd != -1 && Zelvo_ChannelGetPosition(CurrentChannel, ZELVO_POS_MILLISECONDS) >= double(SegmentEnd))
    PlayNextVideo();
}

void TFormPlayer::TimerStatusTimer()
{
  TrackBar *bar = TrackBarVideoPlaybackPosition;
  if (IsDVD) {
    // The products wrap in 32 bits as the disc's own counters do.
    uint32_t total = uint32_t(Zelvo_DVDGetProperty(CurrentChannel, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_TITLE_LENGTH));
    if (total > 172800)
      total = 0;
    LabelLengthValue->setText(FormatTime(uint32_t(total * 1000u)));
    bar->Tag = 1;
    bar->setMaximum(int(total));
    const uint32_t current = uint32_t(Zelvo_DVDGetProperty(CurrentChannel, ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_PLAY_TIME));
    LabelPlaybackPositionValue->setText(FormatTime(uint32_t(current * 1000u)));
    bar->setValue(int(current));
  } else {
    LabelPlaybackPositionValue->setText(
        FormatTime(std::llround(Zelvo_ChannelGetPosition(CurrentChannel, ZELVO_POS_MILLISECONDS))));
    bar->Tag = 1;
    bar->setValue(int(std::lround(Zelvo_ChannelGetPosition(CurrentChannel, ZELVO_POS_FRAMES))));
  }
  bar->Tag = 0;
  LabelPlaybackPositionValue->adjustSize();
  LabelPlaybackPositionValue->repaint();
}

void TFormPlayer::ToolButtonPlayClick()
{
  if (CurrentChannel != 0) {
    if (Zelvo_ChannelPlay(CurrentChannel) != 0)
      TimerStatus->start();
  } else if (ListViewSelections->topLevelItemCount() > 0) {
    LoopCounter = 0;
    PlayVideo(std::max(SelectedRow(ListViewSelections), 0), TVideoList::vlSegmentList);
  } else if (ListViewStreams->topLevelItemCount() > 0) {
    PlayVideo(0, TVideoList::vlList);
  }
}

void TFormPlayer::ToolButtonPauseClick()
{
  if (CurrentChannel == 0)
    return;
  if (Zelvo_ChannelGetState(CurrentChannel) == ZELVO_STATE_PAUSED)
    Zelvo_ChannelPlay(CurrentChannel);
  else
    Zelvo_ChannelPause(CurrentChannel);
}

void TFormPlayer::ToolButtonStopClick()
{
  if (CurrentChannel == 0)
    return;
  Zelvo_StreamFree(CurrentChannel);
  CurrentChannel = 0;
  Navigation1->menuAction()->setVisible(false);
  IsDVD = false;
  if (FormSecondaryViewer)
    FormSecondaryViewer->SetDvdMenu(false);
  CurrentFileName.clear();
  for (QLabel *label : {LabelLengthValue, LabelPlaybackPositionValue}) {
    label->setText(FormatTime(0));
    label->adjustSize();
  }
}
