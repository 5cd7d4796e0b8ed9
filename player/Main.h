// The main window: the small video picture, the transport controls, the
// two lists and the menus; program start and end around it.
#pragma once

#include "CommonTypes.h"

#include <QMainWindow>
#include <array>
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
class QTreeWidget;
class SplitterHandle;
class TFormAbout;
class TFormSecondaryViewer;
class TFormSettings;

class TFormPlayer : public QMainWindow {
  Q_OBJECT
public:
  // Builds the window and runs the creation steps (settings, splash, icon
  // theme, library start), then creates the settings dialog.
  explicit TFormPlayer(QWidget *parent = nullptr);
  // Releases the library.
  ~TFormPlayer() override;

  // Video picture
  QFrame *PanelContainerVideo;
  QWidget *PanelVideo;
  SplitterHandle *Splitter1;
  // Commands
  QWidget *PanelConteinerCommands;
  QSlider *TrackBarVideoPlaybackPosition;
  QGroupBox *GroupBoxControl;
  QToolBar *ToolBar1;
  QToolButton *ToolButtonPlay, *ToolButtonPause, *ToolButtonStepBackward, *ToolButtonStepForward,
      *ToolButtonStop, *ToolButtonRewind, *ToolButtonForward, *ToolButtonBlank, *ToolButtonMute;
  QSlider *TrackBarVolume;
  QLabel *LabelPlaybackPosition, *LabelPlaybackPositionValue, *LabelLength, *LabelLengthValue;
  // Lists
  QWidget *PanelConteinerLists;
  QTreeWidget *ListViewStreams;
  SplitterHandle *SplitterSelections;
  QGroupBox *GroupBoxPlayList;
  QPushButton *ButtonMarkStart, *ButtonMarkEnd, *ButtonAddSelection;
  QTreeWidget *ListViewSelections;
  QSpinBox *SpinEditSelectionLoop;
  QComboBox *ComboBoxSelectionAspectRatio;
  QPushButton *ButtonAddFile;
  // Main menu
  QMenu *File1, *Options1, *View1, *Navigation1, *Titles1, *AspectRatio1, *Filters1, *About1;
  QAction *OpenFile1, *OpenaDVD1, *LoadVideoPlaylist1, *SaveVideoPlaylist1, *LoadSelectionPlaylist1,
      *SaveSelectionPlaylist1, *Exit1, *Settings1, *CaptureCurrentVideoFrame1, *ShowSelectionEditor1,
      *GotoRoot1, *GoToTitleMenu1, *About2;
  std::array<QAction *, AspectModeCount> AspectRatioItems; // in TAspectMode order
  // Popup menus of the two lists
  QMenu *PopupMenuList, *PopupMenuPlayList;
  QAction *AddVideoFileToList1, *RemoveSelected1, *ClearTheList1, *AddVideoFile1, *RemoveSelected2,
      *ClearTheList2;
  // Components without a window
  ImageList *ImageListControlIcons, *ImageListStreamIcons, *ImageListPlaylistIcons;
  QTimer *TimerStatus, *TimerSubAdvance, *TimerSplash;
  TFormAbout *FormAbout1;
  TFormSettings *FormSettings;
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

private:
  // MainLayout.cpp
  void CreateControls();
  void CreateControlGroup(QWidget *parent);
  void CreateLists(QWidget *parent);
  void CreateMenus();
  void CreateComponents();
  void PlaceControlLabels();
  void PlaceValueLabels();

  void FormCreate();
  void FormClose();
  void ApplyControlIcons();
  void SetButtonImage(QToolButton *button, int imageIndex);
  void ConnectCommands();

  int m_rendererIndex = 1;
  QString m_themeName;
  bool m_splashDisabled = false;
  bool m_libraryInitialised = false;
};
