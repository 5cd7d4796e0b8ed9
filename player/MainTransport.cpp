// The transport controls other than Play, Pause and Stop: seeking, frame
// steps, the position bar, volume and mute, marks and "Add selection", the
// picture's shape in both video windows, keys and the mouse wheel.
#include "Main.h"

#include "SecondaryDisplay.h"
#include "Settings.h"
#include "TrackBar.h"
#include "VideoRect.h"
#include "SettingsModel.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

// Volume, marks and the position bar all work on the channel of the current session.
void TFormPlayer::ConnectTransport() {
  connect(ToolButtonRewind, &QToolButton::clicked, this, &TFormPlayer::ToolButtonRewindClick);
  connect(ToolButtonForward, &QToolButton::clicked, this, &TFormPlayer::ToolButtonForwardClick);
  connect(ToolButtonStepBackward, &QToolButton::clicked, this, [this] { StepFrames(-1); });
  connect(ToolButtonStepForward, &QToolButton::clicked, this, [this] { StepFrames(1); });
  connect(TrackBarVideoPlaybackPosition, &QSlider::valueChanged, this,
          &TFormPlayer::TrackBarVideoPlaybackPositionChange);
  connect(TrackBarVolume, &QSlider::valueChanged, this, &TFormPlayer::TrackBarVolumeChange);
  connect(ButtonMarkStart, &QPushButton::clicked, this, &TFormPlayer::ButtonMarkStartClick);
  connect(ButtonMarkEnd, &QPushButton::clicked, this, &TFormPlayer::ButtonMarkEndClick);
  connect(ButtonAddSelection, &QPushButton::clicked, this, &TFormPlayer::ButtonAddSelectionClick);
  // Any aspect item recomputes the shape from whichever items are checked; per-entry ratios are
  // not used here.
  for (QAction *item : AspectRatioItems) connect(item, &QAction::triggered, this, [this] { AdjustAspectRatio(false); });
  PanelContainerVideo->installEventFilter(this);
  // The volume bar's selection start follows its value, here at start and in TrackBarVolumeChange
  // afterwards.
  TrackBarVolume->SetSelStart(TrackBarVolume->value());
}

void TFormPlayer::ToolButtonRewindClick() {
  const double position = Zelvo_ChannelGetPosition(Session->Channel(), ZELVO_POS_SECONDS);
  // Both seek commands work in seconds, using the step set in the settings.
  Zelvo_ChannelSetPosition(Session->Channel(), RewindPosition(position, FormSettings->Values().ForwardRewindSeconds),
                           ZELVO_POS_SECONDS);
}

void TFormPlayer::ToolButtonForwardClick() {
  const double position = Zelvo_ChannelGetPosition(Session->Channel(), ZELVO_POS_SECONDS);
  const double length = Zelvo_ChannelGetLength(Session->Channel(), ZELVO_POS_SECONDS);
  Zelvo_ChannelSetPosition(Session->Channel(),
                           ForwardPosition(position, FormSettings->Values().ForwardRewindSeconds, length),
                           ZELVO_POS_SECONDS);
}

void TFormPlayer::StepFrames(int frames) {
  if (Session->IsDvd()) {
    // A disc is stepped by whole seconds.
    const int32_t time = Zelvo_DVDGetProperty(Session->Channel(), ZELVO_DVD_GROUP_TIME, ZELVO_DVD_ITEM_PLAY_TIME);
    // Stepping is in seconds here and stops at 0: at time 0, a step of -1 stays at 0.
    Zelvo_DVDSetProperty(Session->Channel(), ZELVO_DVD_PLAY_AT_TIME, uint32_t(std::max(time + frames, 0)));
    return;
  }
  const double frame = Zelvo_ChannelGetPosition(Session->Channel(), ZELVO_POS_FRAMES);
  Zelvo_ChannelSetPosition(Session->Channel(), frame + frames, ZELVO_POS_FRAMES);
}

void TFormPlayer::TrackBarVideoPlaybackPositionChange() {
  // Tag is non-zero while TimerStatusTimer sets the bar, so only changes made by the operator
  // seek.
  if (TrackBarVideoPlaybackPosition->Tag != 0) return;
  const int position = TrackBarVideoPlaybackPosition->value();
  // For a DVD the bar counts seconds (TimerStatusTimer sets the title length as its maximum); for
  // a file it counts frames.
  if (Session->IsDvd())
    Zelvo_DVDSetProperty(Session->Channel(), ZELVO_DVD_PLAY_AT_TIME, uint32_t(position));
  else
    Zelvo_ChannelSetPosition(Session->Channel(), position, ZELVO_POS_FRAMES);
}

void TFormPlayer::TrackBarVolumeChange() {
  TrackBarVolume->SetSelStart(TrackBarVolume->value());
  // While muted, the bar moves but the new volume is not sent to the channel.
  if (!ToolButtonMute->isChecked())
    Zelvo_ChannelSetAttribute(Session->Channel(), ZELVO_ATTRIB_VOLUME, float(TrackBarVolume->value()));
}

void TFormPlayer::ButtonMarkStartClick() {
  TrackBarVideoPlaybackPosition->SetSelStart(TrackBarVideoPlaybackPosition->value());
  // The bar marks frames, while MarkStart and MarkEnd hold milliseconds, which become the entry's
  // positions.
  MarkStart = std::llround(Zelvo_ChannelGetPosition(Session->Channel(), ZELVO_POS_MILLISECONDS));
}

void TFormPlayer::ButtonMarkEndClick() {
  TrackBarVideoPlaybackPosition->SetSelEnd(TrackBarVideoPlaybackPosition->value());
  MarkEnd = std::llround(Zelvo_ChannelGetPosition(Session->Channel(), ZELVO_POS_MILLISECONDS));
}

void TFormPlayer::ButtonAddSelectionClick() {
  // Uses the video list's lowest selected row; with none selected nothing is added.
  const int row = SelectedRow(ListViewStreams);
  if (row < 0) return;
  // The marks are taken as they are: an end before the start is kept.
  TPlayListItem item;
  item.FileName = ListViewStreams->topLevelItem(row)->text(0);
  // Both marks are 0 after the row's selection changed, which gives an entry from 0 to 0.
  item.StartPosition = MarkStart;
  item.EndPosition = MarkEnd;
  AddFileToPlayList(item);
}

void TFormPlayer::ResizeVideoDisplays(TAspectMode mode) {
  if (Session->Channel() == 0) return;
  ZelvoChannelInfo info;
  Zelvo_ChannelGetInfo(Session->Channel(), &info);
  // When ComputeVideoRect gives no rectangle, the window is not resized and placed keeps its
  // earlier value.
  const auto place = [&](uint32_t windowId, QSize window, VideoRect &placed) {
    if (const std::optional<VideoRect> r =
            ComputeVideoRect(info.video_width, info.video_height, window.width(), window.height(), mode)) {
      placed = *r;
      const std::array<int, 4> v = RendererRectangle(*r, RendererConfigValue(m_rendererIndex));
      Zelvo_ChannelResizeWindow(Session->Channel(), windowId, v[0], v[1], v[2], v[3]);
    }
  };
  // Id 0 would be the secondary display: the panel has none when adding it failed.
  if (PanelWindowId != 0) place(PanelWindowId, PanelVideo->size(), m_panelPicture);
  if (FormSecondaryViewer) place(ZELVO_MAIN_WINDOW, FormSecondaryViewer->size(), m_secondaryPicture);
}

void TFormPlayer::AdjustAspectRatio(bool useSubsRatio) {
  // An entry's ratio from 1 to AspectModeCount selects mode ratio - 1: a ratio of 2 gives
  // TAspectMode(1). A ratio of 0 or out of range falls back to the menu.
  if (useSubsRatio && Session->List() == TVideoList::vlSegmentList && PlayList().IsValidIndex(Session->Index())) {
    const int aspect = PlayList().Item(Session->Index()).AspectRatio;
    if (aspect > 0 && aspect <= AspectModeCount) {
      ResizeVideoDisplays(TAspectMode(aspect - 1));
      return;
    }
  }
  TAspectMode mode = TAspectMode::amOriginal;
  // If several items are checked the last one wins; if none is, the mode stays amOriginal.
  for (int i = 0; i < AspectModeCount; ++i)
    if (AspectRatioItems[i]->isChecked()) mode = TAspectMode(i);
  ResizeVideoDisplays(mode);
}
