// The main window: the small video picture, the transport controls, the
// two lists and the menus; program start and end around it.
#pragma once

#include "CommonTypes.h"
#include "PlayList.h"
#include "PlaybackSession.h"
#include "VideoRect.h"
#include "zelvo.h"

#include <QIcon>
#include <QMainWindow>
#include <array>
#include <QSet>
#include <QStringList>
#include <memory>

class ImageList;
class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;
class QAbstractItemView;
class QTreeView;
class QTreeWidget;
class SelectionEditors;
class SelectionListModel;
class SplitterHandle;
class TFormAbout;
class TFormSecondaryViewer;
class TFormSettings;
class TrackBar;

class TFormPlayer : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window and runs the creation steps (settings, splash, icon
  // theme, library start, the two lists and the command-line arguments),
  // then creates the settings dialog. Each argument is a media file or DVD
  // folder for the video list; with two or more, or with `play`, the first
  // starts playing.
  explicit TFormPlayer(QWidget *parent = nullptr, const QStringList &arguments = {}, bool play = false);
  // Releases the library.
  ~TFormPlayer() override;

  // Video picture
  QFrame *PanelContainerVideo;
  QWidget *PanelVideo;
  SplitterHandle *Splitter1;
  // Commands
  QWidget *PanelConteinerCommands;
  TrackBar *TrackBarVideoPlaybackPosition;
  QGroupBox *GroupBoxControl;
  QToolBar *ToolBar1;
  QToolButton *ToolButtonPlay, *ToolButtonPause, *ToolButtonStepBackward, *ToolButtonStepForward, *ToolButtonStop,
      *ToolButtonRewind, *ToolButtonForward, *ToolButtonBlank, *ToolButtonMute;
  TrackBar *TrackBarVolume;
  QLabel *LabelPlaybackPosition, *LabelPlaybackPositionValue, *LabelLength, *LabelLengthValue;
  // Lists
  QWidget *PanelConteinerLists;
  QTreeWidget *ListViewStreams;
  SplitterHandle *SplitterSelections;
  QGroupBox *GroupBoxPlayList;
  QPushButton *ButtonMarkStart, *ButtonMarkEnd, *ButtonAddSelection;
  // A view of Selections.
  QTreeView *ListViewSelections;
  QSpinBox *SpinEditSelectionLoop;
  QComboBox *ComboBoxSelectionAspectRatio;
  QPushButton *ButtonAddFile;
  // Main menu
  QMenu *File1, *Options1, *View1, *Navigation1, *Titles1, *AspectRatio1, *Filters1, *About1;
  QAction *OpenFile1, *OpenaDVD1, *LoadVideoPlaylist1, *SaveVideoPlaylist1, *LoadSelectionPlaylist1,
      *SaveSelectionPlaylist1, *Exit1, *Settings1, *CaptureCurrentVideoFrame1, *ShowSelectionEditor1, *GotoRoot1,
      *GoToTitleMenu1, *About2;
  std::array<QAction *, AspectModeCount> AspectRatioItems;  // in TAspectMode order
  // Popup menus of the two lists
  QMenu *PopupMenuList, *PopupMenuPlayList;
  QAction *AddVideoFileToList1, *RemoveSelected1, *ClearTheList1, *AddVideoFile1, *RemoveSelected2, *ClearTheList2;
  // Components without a window
  ImageList *ImageListControlIcons, *ImageListStreamIcons, *ImageListPlaylistIcons;
  QTimer *TimerStatus, *TimerSubAdvance, *TimerSplash;
  TFormAbout *FormAbout1;
  TFormSettings *FormSettings = nullptr;
  // Created on first use, then kept until the program ends.
  std::unique_ptr<TFormSecondaryViewer> FormSecondaryViewer;

  // Loads an icon theme module into the control image list.
  void LoadIcons(const QString &fileName);
  // The main window's part of the settings file.
  void LoadSettings();
  void SaveSettings();
  // Configures the library's video renderer from a renderer list index.
  void SetRenderer(int rendererIndex);
  // The secondary display window, created on first use.
  TFormSecondaryViewer &SecondaryViewer();

  // Result of Zelvo_Init at creation.
  bool LibraryInitialised() const { return m_libraryInitialised; }
  // Renderer list index read from the settings at start.
  int RendererIndex() const { return m_rendererIndex; }

  // The selection playlist and its one owner: every change goes through
  // Selections, which ListViewSelections shows.
  SelectionListModel *Selections;
  const TPlayList &PlayList() const;
  // The open medium and where playback stands in the list it follows.
  std::unique_ptr<PlaybackSession> Session;
  uint32_t PanelWindowId = 0;          // the library's window id of PanelVideo
  int64_t MarkStart = 0, MarkEnd = 0;  // milliseconds

  // Playback (MainPlayback.cpp)
  // Opens (unless it is open already) and starts row `index` of `list`,
  // the entry's repetitions already started being loopCounter.
  void PlayVideo(int index, TVideoList list, int loopCounter = 0);
  // Carries out a step of the session that starts another entry.
  void FollowStep(const NextStep &step);
  // What follows the end of a medium or segment.
  void PlayNextVideo();
  void ToolButtonPlayClick();
  void ToolButtonPauseClick();
  void ToolButtonStopClick();
  void TimerStatusTimer();
  void TimerSubAdvanceTimer();

  // The two lists (MainLists.cpp)
  // The desktop's icon of a file or folder, added to icons for its row.
  static QIcon ListIcon(const QString &fileName, ImageList &icons);
  void AddFile(const QString &fileName);
  void LoadVideoList(const QString &fileName);
  // explicitSave: the operator chose to save (a file that could not be
  // read completely is then overwritten, its old content kept as
  // "<name>.bak"); otherwise such a file is left as it is.
  void SaveVideoList(const QString &fileName, bool explicitSave);
  void ListViewStreamsClear();
  // Appends a copy of item to the selection playlist.
  void AddFileToPlayList(const TPlayListItem &item);
  bool AddVideoFileToPlayList(const QString &fileName);
  void LoadVideoPlayList(const QString &fileName);
  void SaveVideoPlayList(const QString &fileName, bool explicitSave);
  // Adds the entries of a ".vpl" file after those of the list.
  void AppendVideoPlayList(const QString &fileName);
  void ClearSelections();
  void ClearSelectedSelections();
  // Shows the Loop and Aspect ratio editors on the first selected row of
  // the selection list, or hides them when no row is selected.
  void PlaceSelectionEditors();
  // A row of `source` dropped on row `targetRow` of `target` (-1: below
  // the last row).
  void DropRow(QAbstractItemView *source, QAbstractItemView *target, int targetRow);
  // Files dropped from the desktop, on the selection list or elsewhere.
  void DropFiles(const QStringList &fileNames, bool onSelections);

  // Transport and picture shape (MainTransport.cpp)
  void ToolButtonRewindClick();
  void ToolButtonForwardClick();
  void StepFrames(int frames);
  void TrackBarVideoPlaybackPositionChange();
  void TrackBarVolumeChange();
  void ButtonMarkStartClick();
  void ButtonMarkEndClick();
  void ButtonAddSelectionClick();
  void ResizeVideoDisplays(TAspectMode mode);
  void AdjustAspectRatio(bool useSubsRatio);

  // DVD navigation (MainDvd.cpp)
  // Rebuilds "Titles" from the open DVD and shows "Navigation"; leaves
  // both as they are when the titles cannot be read.
  void SetTitlesInfo();
  // A DVD property command (ZELVO_DVD_*) on the open medium.
  void DvdCommand(uint32_t property, uint32_t value);
  void OpenaDVD1Click();

  // Snapshot and filter pages (MainSnapshot.cpp)
  void CaptureCurrentVideoFrame1Click();
  // One item per filter of the open medium, greyed when it has no pages.
  void RebuildFiltersMenu();

  // Handlers
  void ToolButtonMuteClick();
  void ToolButtonBlankClick();
  void ShowSelectionEditor1Click();
  void Exit1Click();
  void Settings1Click();
  void About2Click();
  void TimerSplashTimer();
  // Key preview: keys the window handles whichever control has the focus.
  bool FormKeyDown(QKeyEvent *event);

 protected:
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  // MainLayout.cpp
  void CreateControls();
  void CreateControlGroup(QWidget *parent);
  void CreateLists(QWidget *parent);
  void CreateMenus();
  void CreateComponents();
  void PlaceControlLabels();
  void PlaceValueLabels();

  void FormCreate(const QStringList &arguments, bool play);
  void FormClose();
  void ApplyControlIcons();
  void SetButtonImage(QToolButton *button, int imageIndex);
  void ConnectCommands();
  void ConnectPlayback();
  void ConnectLists();
  void ConnectTransport();
  void ConnectDvd();
  void ConnectSnapshotFilters();
  void ShowOpenError(const QString &fileName);
  // A drag over or a drop on a list's viewport; true when handled.
  bool ListDragEvent(QAbstractItemView *list, QEvent *event);
  // The selected rows of a list in ascending order, and the first, or -1.
  static QList<int> SelectedRows(const QAbstractItemView *list);
  static int SelectedRow(const QAbstractItemView *list);
  // Start: the two list files from the settings folder, then the
  // command-line arguments. Close: the two list files saved there.
  void LoadListsAndArguments(const QStringList &arguments, bool play);
  void SaveLists();
  // Whether saving to fileName must leave it alone (see SaveVideoList).
  bool KeepsListFile(const QString &fileName, bool explicitSave);
  // The in-place editors of ListViewSelections; while its selected rows
  // are being removed they stay hidden.
  SelectionEditors *m_selectionEditors = nullptr;
  bool m_removingSelections = false;

  // Angle of wheel turns not yet amounting to a whole notch (1/8 degree).
  static constexpr int WheelNotch = 120;
  int m_wheelAngle = 0;
  // List files (full names) that could not be read completely.
  QSet<QString> m_incompleteListFiles;
  // Where the picture was last placed in the panel and on the secondary
  // display, in each window's pixels.
  VideoRect m_panelPicture, m_secondaryPicture;
  int m_rendererIndex = 1;
  QString m_themeName;
  bool m_splashDisabled = false;
  bool m_libraryInitialised = false;
};
