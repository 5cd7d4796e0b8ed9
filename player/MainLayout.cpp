// The main window's controls, menus and components, at their design sizes
// scaled for ScreenDPI.
#include "Main.h"

#include "DPIFunctions.h"
#include "FormAboutDefs.h"
#include "IconTheme.h"
#include "ImageList.h"
#include "ListRows.h"
#include "SelectionEditors.h"
#include "SelectionListModel.h"
#include "SplitterHandle.h"
#include "TrackBar.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace {

// Sets the Qt object name and hands back the same pointer with its type kept, so creating, naming
// and storing a member fit in one expression.
template <typename T>
T *Named(T *object, const char *name) {
  object->setObjectName(QLatin1String(name));
  return object;
}

// Without auto-fill a plain child widget does not paint its Window role, so the black palette
// alone would not show.
void MakeBlack(QWidget *widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::black);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Right edge in the parent's coordinates, used to place the next control after this one; a widget
// at x 8 and 351 wide gives 359.
int RightEdge(const QWidget *widget) { return widget->x() + widget->width(); }

// Report view: a row per entry, whole rows selected, several at a time,
// the selection still shown when the list has no focus. The columns are
// the list's already; the widths are given before scaling.
void ConfigureListView(QTreeView *list, const QList<int> &widths) {
  // A flat list: no branch indentation in front of the first column.
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setDragEnabled(true);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  // The last column keeps its given width instead of taking the rest of the row, so the widths
  // below hold as set.
  list->header()->setStretchLastSection(false);
  // The "X" column's header clears the list.
  list->header()->setSectionsClickable(true);
  list->setDefaultDropAction(Qt::CopyAction);
  // Lets the narrow "X" column (20 design pixels) keep its width rather than the header's default
  // minimum.
  list->header()->setMinimumSectionSize(ScaleDPI(20));
  // Each width is scaled by ScaleDPI; entry i sets column i.
  for (int i = 0; i < widths.size(); ++i) list->setColumnWidth(i, ScaleDPI(widths[i]));
  QPalette palette = list->palette();
  // Copies the active highlight colours into the inactive group, so selected rows look the same
  // when the list loses focus.
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  list->setPalette(palette);
}

}  // namespace

// The image lists must exist before CreateControlGroup and CreateLists, which read their Width and
// Height for button and list icon sizes: 32 by 32 for the transport buttons and 16 by 16 for the
// rows.
void TFormPlayer::CreateComponents() {
  ImageListControlIcons = Named(new ImageList(ScaleDPI(32), ScaleDPI(32), this), "ImageListControlIcons");
  ImageListStreamIcons = Named(new ImageList(ScaleDPI(16), ScaleDPI(16), this), "ImageListStreamIcons");
  ImageListPlaylistIcons = Named(new ImageList(ScaleDPI(16), ScaleDPI(16), this), "ImageListPlaylistIcons");

  // The timers are only created and given intervals here (100, 15 and 1000 ms); nothing here
  // starts them.
  TimerStatus = Named(new QTimer(this), "TimerStatus");
  TimerStatus->setInterval(100);
  TimerSubAdvance = Named(new QTimer(this), "TimerSubAdvance");
  TimerSubAdvance->setInterval(15);
  TimerSplash = Named(new QTimer(this), "TimerSplash");
  TimerSplash->setInterval(1000);

  // Parented to the window, so Qt deletes it with the window.
  FormAbout1 = new TFormAbout(this);
}

void TFormPlayer::CreateControls() {
  // The font is set on the window, and its child widgets take it unless given their own.
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(ScaleDPI(11));
  font.setBold(true);
  setFont(font);

  auto *client = new QWidget(this);
  setCentralWidget(client);

  PanelContainerVideo = Named(new QFrame(client), "PanelContainerVideo");
  PanelContainerVideo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  MakeBlack(PanelContainerVideo);
  // The 1-pixel margin of the container's layout keeps the sunken frame visible around the black
  // picture panel.
  PanelVideo = Named(new QWidget(PanelContainerVideo), "PanelVideo");
  MakeBlack(PanelVideo);
  auto *videoLayout = new QVBoxLayout(PanelContainerVideo);
  videoLayout->setContentsMargins(ScaleDPI(1), ScaleDPI(1), ScaleDPI(1), ScaleDPI(1));
  videoLayout->addWidget(PanelVideo);

  PanelConteinerCommands = Named(new QWidget(client), "PanelConteinerCommands");
  Splitter1 = Named(new SplitterHandle(PanelContainerVideo, PanelConteinerCommands, ScaleDPI(30), client), "Splitter1");
  Splitter1->setFixedHeight(ScaleDPI(4));

  TrackBarVideoPlaybackPosition = Named(new TrackBar(PanelConteinerCommands), "TrackBarVideoPlaybackPosition");
  TrackBarVideoPlaybackPosition->setFixedHeight(ScaleDPI(40));
  TrackBarVideoPlaybackPosition->setTickPosition(QSlider::TicksBothSides);
  TrackBarVideoPlaybackPosition->setTickInterval(25);
  // The position bar starts disabled.
  TrackBarVideoPlaybackPosition->setEnabled(false);

  GroupBoxControl = Named(new QGroupBox(QStringLiteral(" Control: "), PanelConteinerCommands), "GroupBoxControl");
  GroupBoxControl->setFixedHeight(ScaleDPI(64));
  CreateControlGroup(GroupBoxControl);

  PanelConteinerLists = Named(new QWidget(PanelConteinerCommands), "PanelConteinerLists");
  CreateLists(PanelConteinerLists);

  ButtonAddFile = Named(new QPushButton(QStringLiteral("Open media..."), PanelConteinerCommands), "ButtonAddFile");
  ButtonAddFile->setToolTip(QStringLiteral("Add video files to the video list..."));
  ButtonAddFile->setFixedHeight(ScaleDPI(28));

  auto *commandsLayout = new QVBoxLayout(PanelConteinerCommands);
  commandsLayout->setContentsMargins(ScaleDPI(4), 0, ScaleDPI(4), ScaleDPI(4));
  commandsLayout->setSpacing(ScaleDPI(3));
  commandsLayout->addWidget(TrackBarVideoPlaybackPosition);
  commandsLayout->addWidget(GroupBoxControl);
  // Stretch 1: the list panel takes whatever height the commands panel has beyond its fixed-height
  // rows.
  commandsLayout->addWidget(PanelConteinerLists, 1);
  commandsLayout->addWidget(ButtonAddFile);
  Splitter1->SetControlledHeight(ScaleDPI(350));

  auto *clientLayout = new QVBoxLayout(client);
  clientLayout->setContentsMargins(0, 0, 0, 0);
  clientLayout->setSpacing(0);
  // Stretch 1: the video container takes the height the splitter and the commands panel leave.
  clientLayout->addWidget(PanelContainerVideo, 1);
  clientLayout->addWidget(Splitter1);
  clientLayout->addWidget(PanelConteinerCommands);
}

// The group box has no layout: each control is placed absolutely, its x taken from the right edge
// of the one before, so the toolbar must be sized before the volume bar and the volume bar before
// the labels.
void TFormPlayer::CreateControlGroup(QWidget *parent) {
  ToolBar1 = Named(new QToolBar(parent), "ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setContentsMargins(0, 0, 0, 0);
  // Both the toolbar and its inner layout need zero margins and spacing for the buttons to sit
  // edge to edge.
  ToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
  ToolBar1->layout()->setSpacing(0);
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 0px; }"));

  // Button is the address of the member pointer the loop fills in, so one table both describes and
  // stores every button.
  struct ButtonDesign {
    QToolButton **Button;
    const char *Name;
    const char *Hint;
    int ImageIndex;
    bool Check;
  };
  const ButtonDesign buttons[] = {
      {&ToolButtonPlay, "ToolButtonPlay", "Play selected video.", IconPlay, false},
      {&ToolButtonPause, "ToolButtonPause", "Pause video playback.", IconPause, false},
      {&ToolButtonStepBackward, "ToolButtonStepBackward", "Step one frame backward.", IconStepBackward, false},
      {&ToolButtonStepForward, "ToolButtonStepForward", "Step one frame forward.", IconStepForward, false},
      {&ToolButtonStop, "ToolButtonStop", "Stop video playback.", IconStop, false},
      {&ToolButtonRewind, "ToolButtonRewind", "Rewind video.", IconRewind, false},
      {&ToolButtonForward, "ToolButtonForward", "Forward video.", IconForward, false},
      {&ToolButtonBlank, "ToolButtonBlank", "Blank display.", IconBlankOff, true},
      {&ToolButtonMute, "ToolButtonMute", "Mute audio.", IconMuteOff, true},
  };
  for (const ButtonDesign &design : buttons) {
    auto *button = Named(new QToolButton(ToolBar1), design.Name);
    button->setToolTip(QLatin1String(design.Hint));
    button->setFixedSize(ScaleDPI(39), ScaleDPI(38));
    button->setIconSize(QSize(ImageListControlIcons->Width(), ImageListControlIcons->Height()));
    button->setAutoRaise(true);
    button->setCheckable(design.Check);
    // Only the image index is stored, as a dynamic property; no icon is set on the button here.
    button->setProperty("ImageIndex", design.ImageIndex);
    ToolBar1->addWidget(button);
    *design.Button = button;
  }
  // The size hint is read after all nine buttons are added; at 96 DPI that is about 9 × 39 = 351
  // pixels wide, starting at x 8.
  ToolBar1->setGeometry(QRect(QPoint(ScaleDPI(8), ScaleDPI(18)), ToolBar1->sizeHint()));

  TrackBarVolume = Named(new TrackBar(parent), "TrackBarVolume");
  TrackBarVolume->setToolTip(QStringLiteral("Set volume."));
  TrackBarVolume->setRange(0, 100);
  TrackBarVolume->setTickInterval(5);
  TrackBarVolume->setTickPosition(QSlider::TicksBothSides);
  // Placed 6 scaled pixels right of the toolbar, on the same top line (18).
  TrackBarVolume->setGeometry(RightEdge(ToolBar1) + ScaleDPI(6), ScaleDPI(18), ScaleDPI(100), ScaleDPI(38));

  LabelPlaybackPosition = Named(new QLabel(QStringLiteral("Position:"), parent), "LabelPlaybackPosition");
  LabelLength = Named(new QLabel(QStringLiteral("Length:"), parent), "LabelLength");
  LabelPlaybackPositionValue = Named(new QLabel(parent), "LabelPlaybackPositionValue");
  LabelLengthValue = Named(new QLabel(parent), "LabelLengthValue");
  // Each label is sized to its text, which the RightEdge reads below depend on; the value labels
  // have no text yet.
  for (QLabel *label : {LabelPlaybackPosition, LabelLength, LabelPlaybackPositionValue, LabelLengthValue})
    label->adjustSize();
  const int captionLeft = RightEdge(TrackBarVolume) + ScaleDPI(8);
  LabelPlaybackPosition->move(captionLeft, ScaleDPI(21));
  LabelLength->move(captionLeft, ScaleDPI(39));
  // Both value labels share the x of the position value, 8 scaled pixels after the "Position:"
  // caption, so the two values line up.
  LabelPlaybackPositionValue->move(RightEdge(LabelPlaybackPosition) + ScaleDPI(8), ScaleDPI(21));
  LabelLengthValue->move(LabelPlaybackPositionValue->x(), ScaleDPI(39));
}

// Selections must already exist, since it becomes the model of ListViewSelections here.
void TFormPlayer::CreateLists(QWidget *parent) {
  ListViewStreams = Named(new QTreeWidget(parent), "ListViewStreams");
  ListViewStreams->setHeaderLabels({QStringLiteral("X"), QStringLiteral("File name")});
  // Two columns: "X" at 20 and the file name at 580 design pixels.
  ConfigureListView(ListViewStreams, {20, 580});
  ListViewStreams->setMinimumHeight(ScaleDPI(40));
  ListViewStreams->setIconSize(QSize(ImageListStreamIcons->Width(), ImageListStreamIcons->Height()));

  GroupBoxPlayList = Named(new QGroupBox(QStringLiteral(" Selection playlist: "), parent), "GroupBoxPlayList");
  SplitterSelections =
      Named(new SplitterHandle(ListViewStreams, GroupBoxPlayList, ScaleDPI(80), parent), "SplitterSelections");
  SplitterSelections->setFixedHeight(ScaleDPI(4));

  ButtonMarkStart = Named(new QPushButton(QStringLiteral("Mark start"), GroupBoxPlayList), "ButtonMarkStart");
  ButtonMarkStart->setToolTip(QStringLiteral("Mark selection's starting position."));
  ButtonMarkEnd = Named(new QPushButton(QStringLiteral("Mark end"), GroupBoxPlayList), "ButtonMarkEnd");
  ButtonMarkEnd->setToolTip(QStringLiteral("Mark selection's ending position."));
  ButtonAddSelection = Named(new QPushButton(QStringLiteral("Add selection"), GroupBoxPlayList), "ButtonAddSelection");
  ButtonAddSelection->setToolTip(QStringLiteral("Add current selection to playlist."));
  auto *buttons = new QHBoxLayout;
  buttons->setSpacing(ScaleDPI(4));
  for (QPushButton *button : {ButtonMarkStart, ButtonMarkEnd, ButtonAddSelection}) {
    button->setFixedSize(ScaleDPI(90), ScaleDPI(24));
    buttons->addWidget(button);
  }
  buttons->addStretch();

  ListViewSelections = Named(new QTreeView(GroupBoxPlayList), "ListViewSelections");
  ListViewSelections->setModel(Selections);
  // Widths of the selection model's columns, given in order from the first column.
  ConfigureListView(ListViewSelections, {20, 170, 90, 84, 75, 50, 112});
  ListViewSelections->setIconSize(QSize(ImageListPlaylistIcons->Width(), ImageListPlaylistIcons->Height()));

  // In-place editors of the "Loop" and "Aspect ratio" cells, hidden until a
  // row is selected.
  SpinEditSelectionLoop = Named(new QSpinBox(ListViewSelections->viewport()), "SpinEditSelectionLoop");
  // QSpinBox clamps to 0..99 by default; the full int range keeps loop values from the model
  // unclamped.
  SpinEditSelectionLoop->setRange(INT_MIN, INT_MAX);
  SpinEditSelectionLoop->hide();
  ComboBoxSelectionAspectRatio = Named(new QComboBox(ListViewSelections->viewport()), "ComboBoxSelectionAspectRatio");
  ComboBoxSelectionAspectRatio->addItems(AspectRatioTexts());
  ComboBoxSelectionAspectRatio->hide();
  // The two editors are children of the viewport, so they scroll and clip with the rows; the
  // delegate is given both.
  m_selectionEditors = new SelectionEditors(SpinEditSelectionLoop, ComboBoxSelectionAspectRatio, ListViewSelections);
  ListViewSelections->setItemDelegate(m_selectionEditors);

  auto *groupLayout = new QVBoxLayout(GroupBoxPlayList);
  groupLayout->setContentsMargins(ScaleDPI(6), ScaleDPI(4), ScaleDPI(6), ScaleDPI(6));
  groupLayout->setSpacing(ScaleDPI(4));
  groupLayout->addLayout(buttons);
  groupLayout->addWidget(ListViewSelections, 1);
  SplitterSelections->SetControlledHeight(ScaleDPI(126));

  auto *layout = new QVBoxLayout(parent);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The stream list takes the spare height; the selection group keeps the height its splitter
  // gives it.
  layout->addWidget(ListViewStreams, 1);
  layout->addWidget(SplitterSelections);
  layout->addWidget(GroupBoxPlayList);
}

void TFormPlayer::CreateMenus() {
  QMenuBar *bar = menuBar();
  // Both helpers create and name in one call; item adds to a given menu, menu adds a top-level
  // menu to the bar.
  const auto item = [](QMenu *menu, const char *name, const char *caption) {
    return Named(menu->addAction(QLatin1String(caption)), name);
  };
  const auto menu = [bar](const char *name, const char *caption) {
    return Named(bar->addMenu(QLatin1String(caption)), name);
  };

  File1 = menu("File1", "File");
  OpenFile1 = item(File1, "OpenFile1", "Open File...");
  OpenaDVD1 = item(File1, "OpenaDVD1", "Open a DVD...");
  File1->addSeparator();
  LoadVideoPlaylist1 = item(File1, "LoadVideoPlaylist1", "Load Video Playlist...");
  SaveVideoPlaylist1 = item(File1, "SaveVideoPlaylist1", "Save Video Playlist...");
  File1->addSeparator();
  LoadSelectionPlaylist1 = item(File1, "LoadSelectionPlaylist1", "Load Selection Playlist...");
  SaveSelectionPlaylist1 = item(File1, "SaveSelectionPlaylist1", "Save Selection Playlist...");
  File1->addSeparator();
  Exit1 = item(File1, "Exit1", "Exit");

  Options1 = menu("Options1", "Options");
  Settings1 = item(Options1, "Settings1", "Settings...");
  Options1->addSeparator();
  CaptureCurrentVideoFrame1 = item(Options1, "CaptureCurrentVideoFrame1", "Capture Current Video Frame...");

  View1 = menu("View1", "View");
  ShowSelectionEditor1 = item(View1, "ShowSelectionEditor1", "Show Playlist Editor");
  ShowSelectionEditor1->setCheckable(true);
  ShowSelectionEditor1->setStatusTip(QStringLiteral("Show/hide playlist editor."));
  ShowSelectionEditor1->setToolTip(ShowSelectionEditor1->statusTip());

  Navigation1 = menu("Navigation1", "Navigation");
  GotoRoot1 = item(Navigation1, "GotoRoot1", "Go To Root");
  GoToTitleMenu1 = item(Navigation1, "GoToTitleMenu1", "Go To Title Menu");
  // Titles stays empty here; SetTitlesInfo fills it, and Navigation starts hidden until then.
  Titles1 = Named(Navigation1->addMenu(QStringLiteral("Titles")), "Titles1");
  Navigation1->menuAction()->setVisible(false);

  AspectRatio1 = menu("AspectRatio1", "Aspect Ratio");
  // A QActionGroup is exclusive by default, so checking one aspect item unchecks the others.
  auto *aspectGroup = new QActionGroup(this);
  // Indexed by TAspectMode, with AspectModeCount entries, matching the loop below and the
  // AspectRatioItems array.
  static const char *const aspectNames[AspectModeCount] = {
      "AspectRatioOriginal1", "AspectRatio431",     "AspectRatio541",    "AspectRatio1491",
      "AspectRatio1691",      "AspectRatio2351001", "AspectRatio1851001"};
  for (int mode = 0; mode < AspectModeCount; ++mode) {
    QAction *action = Named(AspectRatio1->addAction(AspectModeCaption(TAspectMode(mode))), aspectNames[mode]);
    action->setCheckable(true);
    aspectGroup->addAction(action);
    AspectRatioItems[mode] = action;
  }
  // The first mode, "Original", starts checked.
  AspectRatioItems[0]->setChecked(true);

  // Filters starts empty; RebuildFiltersMenu fills it from the open medium.
  Filters1 = menu("Filters1", "Filters");
  About1 = menu("About1", "About");
  About2 = item(About1, "About2", "About...");

  // Parented to the window but not added to the bar; they are shown only on request.
  PopupMenuList = Named(new QMenu(this), "PopupMenuList");
  AddVideoFileToList1 = item(PopupMenuList, "AddVideoFileToList1", "Add Video File To List...");
  RemoveSelected1 = item(PopupMenuList, "RemoveSelected1", "Remove Selected");
  ClearTheList1 = item(PopupMenuList, "ClearTheList1", "Clear The List");
  PopupMenuPlayList = Named(new QMenu(this), "PopupMenuPlayList");
  AddVideoFile1 = item(PopupMenuPlayList, "AddVideoFile1", "Add Video File...");
  RemoveSelected2 = item(PopupMenuPlayList, "RemoveSelected2", "Remove Selected");
  ClearTheList2 = item(PopupMenuPlayList, "ClearTheList2", "Clear The List");
}

// Keeps each label's y and moves the captions to 8 scaled pixels past the volume bar; each value
// then sits 48 scaled pixels after its own caption, so the two values need not line up.
void TFormPlayer::PlaceControlLabels() {
  const int captionLeft = RightEdge(TrackBarVolume) + ScaleDPI(8);
  LabelPlaybackPosition->move(captionLeft, LabelPlaybackPosition->y());
  LabelLength->move(captionLeft, LabelLength->y());
  LabelPlaybackPositionValue->move(RightEdge(LabelPlaybackPosition) + ScaleDPI(48), LabelPlaybackPositionValue->y());
  LabelLengthValue->move(RightEdge(LabelLength) + ScaleDPI(48), LabelLengthValue->y());
}

// Undoes the wider spacing: the position value goes back to 8 scaled pixels after its caption, and
// the length value takes the same x so the two line up again.
void TFormPlayer::PlaceValueLabels() {
  LabelPlaybackPositionValue->move(RightEdge(LabelPlaybackPosition) + ScaleDPI(8), LabelPlaybackPositionValue->y());
  LabelLengthValue->move(LabelPlaybackPositionValue->x(), LabelLengthValue->y());
}
