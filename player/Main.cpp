#include "Main.h"

#include "DPIFunctions.h"
#include "FormAbout.h"
#include "FormAboutDefs.h"
#include "FreeImageBinding.h"
#include "IconTheme.h"
#include "ImageList.h"
#include "ProfileFile.h"
#include "ProgramResources.h"
#include "SecondaryDisplay.h"
#include "SelectionListModel.h"
#include "Settings.h"
#include "SettingsModel.h"
#include "SplitterHandle.h"
#include "TrackBar.h"
#include "zelvo.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <exception>

namespace {

// The about box's texts and links.
void SetUpAbout(TFormAbout &about) {
  about.Copyright = QStringLiteral("Copyright (c) Quarnel. All rights reserved.");
  about.HomePage = QStringLiteral("https://www.quarnel.com/lumivista");
  about.Email = QStringLiteral("lumivista@quarnel.com");
  about.AdditionalLine3 = QStringLiteral("Video playback: Zelvo on GStreamer");
  about.AdditionalURL3 = QStringLiteral("https://gstreamer.freedesktop.org/");
  about.FontProgramName = QFont(QStringLiteral("Verdana"));
  about.FontProgramName.setPixelSize(19);
  about.FontProgramName.setBold(true);
  about.FontProgramNameColor = Qt::white;
  size_t size = 0;
  const unsigned char *logo = ProgramResource("LOGO400X150", &size);
  about.Logo400x150 = QImage::fromData(logo, int(size), "PNG");
}

bool OnSomeScreen(const QRect &frame) {
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(frame)) return true;
  return false;
}

}  // namespace

TFormPlayer::TFormPlayer(QWidget *parent, const QStringList &arguments, bool play) : QMainWindow(parent) {
  setObjectName(QStringLiteral("FormPlayer"));
  setWindowTitle(QStringLiteral("Lumivista"));
  Selections = new SelectionListModel(
      [this](const QString &fileName) { return ListIcon(fileName, *ImageListPlaylistIcons); }, this);
  Session = std::make_unique<PlaybackSession>(Selections->List(), [this] {
    QStringList names;
    for (int row = 0; row < ListViewStreams->topLevelItemCount(); ++row)
      names << ListViewStreams->topLevelItem(row)->text(0);
    return names;
  });
  CreateComponents();
  SetUpAbout(*FormAbout1);
  CreateControls();
  CreateMenus();
  ConnectCommands();

  // Design size: the client area below the menu bar is 644 x 622.
  setMinimumSize(ScaleDPI(560), ScaleDPI(400));
  resize(ScaleDPI(644), ScaleDPI(622) + menuBar()->sizeHint().height());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);

  FormCreate(arguments, play);
  FormSettings = new TFormSettings(this);
  connect(FormSettings, &TFormSettings::ThemeSelected, this, &TFormPlayer::LoadIcons);
  const auto applyValues = [this] { Session->SetLoopAtEnd(FormSettings->Values().LoopPlayback); };
  connect(FormSettings, &TFormSettings::ValuesChanged, this, applyValues);
  applyValues();
}

TFormPlayer::~TFormPlayer() {
  Session.reset();
  if (m_libraryInitialised) Zelvo_Free();
  setAcceptDrops(false);
}

void TFormPlayer::ConnectCommands() {
  connect(ImageListControlIcons, &ImageList::Changed, this, &TFormPlayer::ApplyControlIcons);
  connect(ToolButtonMute, &QToolButton::clicked, this, &TFormPlayer::ToolButtonMuteClick);
  connect(ToolButtonBlank, &QToolButton::clicked, this, &TFormPlayer::ToolButtonBlankClick);
  connect(ShowSelectionEditor1, &QAction::triggered, this, &TFormPlayer::ShowSelectionEditor1Click);
  connect(Exit1, &QAction::triggered, this, &TFormPlayer::Exit1Click);
  connect(Settings1, &QAction::triggered, this, &TFormPlayer::Settings1Click);
  connect(About2, &QAction::triggered, this, &TFormPlayer::About2Click);
  connect(TimerSplash, &QTimer::timeout, this, &TFormPlayer::TimerSplashTimer);
  connect(ListViewStreams, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuList->popup(ListViewStreams->viewport()->mapToGlobal(at)); });
  connect(ListViewSelections, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { PopupMenuPlayList->popup(ListViewSelections->viewport()->mapToGlobal(at)); });
  ConnectPlayback();
  ConnectLists();
  ConnectTransport();
  ConnectDvd();
  ConnectSnapshotFilters();
  // Key preview: the window sees key presses before its controls do.
  qApp->installEventFilter(this);
}

void TFormPlayer::FormCreate(const QStringList &arguments, bool play) {
  try {
    if (ScreenDPI() != DesignDPI) PlaceControlLabels();
    // Qt paints every window double-buffered through its backing store.
    // The window takes files dropped from the desktop for its lists.
    setAcceptDrops(true);
    LoadSettings();
    if (!m_splashDisabled) {
      FormAbout1->Show(true);
      QCoreApplication::processEvents();
    }
    for (QLabel *label : {LabelLengthValue, LabelPlaybackPositionValue}) {
      label->setText(FormatTime(0));
      label->adjustSize();
    }
    LoadIcons(ThemeFileName(m_themeName));
    m_libraryInitialised = Zelvo_Init(ZelvoWindow(winId())) != 0;
    if (m_libraryInitialised) SetRenderer(m_rendererIndex);
    LoadListsAndArguments(arguments, play);
  } catch (const std::exception &error) {
    QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(error.what()));
  }
}

void TFormPlayer::SetRenderer(int rendererIndex) {
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, RendererConfigValue(rendererIndex));
}

void TFormPlayer::LoadIcons(const QString &fileName) {
  ::LoadIcons(fileName, *ImageListControlIcons, FreeImageLibrary());
}

void TFormPlayer::SetButtonImage(QToolButton *button, int imageIndex) {
  button->setProperty("ImageIndex", imageIndex);
  const QImage image = ImageListControlIcons->Image(imageIndex);
  button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void TFormPlayer::ApplyControlIcons() {
  for (QToolButton *button : {ToolButtonPlay, ToolButtonPause, ToolButtonStepBackward, ToolButtonStepForward,
                              ToolButtonStop, ToolButtonRewind, ToolButtonForward, ToolButtonBlank, ToolButtonMute})
    SetButtonImage(button, button->property("ImageIndex").toInt());
}

void TFormPlayer::LoadSettings() {
  MainWindowSettings design;
  design.Left = x();
  design.Top = y();
  design.Height = height();
  design.Width = width();
  design.PlaylistEditorHeight = SplitterSelections->ControlledHeight();
  design.CommandsHeight = Splitter1->ControlledHeight();
  QString error;
  const ProfileFile file = ReadSettingsFile(&error);
  if (!error.isEmpty())
    QMessageBox::warning(this, windowTitle(),
                         QStringLiteral("The settings file could not be read; the program starts with its "
                                        "default settings.\n\n") +
                             SettingsFileName() + QStringLiteral(": ") + error);
  const MainWindowSettings s = ReadMainWindowSettings(file, design, ScreenDPI());

  resize(s.Width, s.Height);
  // A position on a monitor that is no longer there would hide the window.
  if (OnSomeScreen(QRect(QPoint(s.Left, s.Top), size()))) move(s.Left, s.Top);
  m_rendererIndex = s.Renderer;
  for (int i = 0; i < AspectModeCount; ++i) AspectRatioItems[i]->setChecked(s.AspectRatio[i]);
  TrackBarVolume->setValue(s.Volume);
  ToolButtonMute->setChecked(s.Muted);
  ToolButtonMuteClick();
  m_themeName = s.Theme;
  m_splashDisabled = s.DisableSplashScreen;
  ShowSelectionEditor1->setChecked(s.ShowPlaylistEditor);
  ShowSelectionEditor1Click();
  SplitterSelections->SetControlledHeight(s.PlaylistEditorHeight);
  Splitter1->SetControlledHeight(s.CommandsHeight);
}

void TFormPlayer::SaveSettings() {
  MainWindowSettings s;
  s.Left = x();
  s.Top = y();
  s.Height = height();
  s.Width = width();
  for (int i = 0; i < AspectModeCount; ++i) s.AspectRatio[i] = AspectRatioItems[i]->isChecked();
  s.Volume = TrackBarVolume->value();
  s.Muted = ToolButtonMute->isChecked();
  s.ShowPlaylistEditor = ShowSelectionEditor1->isChecked();
  s.PlaylistEditorHeight = SplitterSelections->ControlledHeight();
  s.CommandsHeight = Splitter1->ControlledHeight();
  QString error;
  if (!UpdateSettingsFile([&](ProfileFile &file) { WriteMainWindowSettings(file, s, ScreenDPI()); }, &error))
    QMessageBox::warning(this, windowTitle(), QStringLiteral("The settings could not be saved.\n\n") + error);
}

TFormSecondaryViewer &TFormPlayer::SecondaryViewer() {
  if (!FormSecondaryViewer) {
    FormSecondaryViewer = std::make_unique<TFormSecondaryViewer>();
    connect(FormSecondaryViewer.get(), &TFormSecondaryViewer::PauseRequested, this, &TFormPlayer::ToolButtonPauseClick);
    connect(FormSecondaryViewer.get(), &TFormSecondaryViewer::SizeChanged, this, [this] { AdjustAspectRatio(true); });
    connect(FormSecondaryViewer.get(), &TFormSecondaryViewer::DvdMenuCommand, this,
            [this](int32_t action, int32_t x, int32_t y) { Zelvo_DVDChannelMenu(Session->Channel(), action, x, y); });
  }
  return *FormSecondaryViewer;
}

void TFormPlayer::ToolButtonMuteClick() {
  if (ToolButtonMute->isChecked()) {
    SetButtonImage(ToolButtonMute, IconMuteOn);
    Zelvo_ChannelSetAttribute(Session->Channel(), ZELVO_ATTRIB_VOLUME, 0.0f);
  } else {
    SetButtonImage(ToolButtonMute, IconMuteOff);
    TrackBarVolumeChange();
  }
}

void TFormPlayer::ToolButtonBlankClick() {
  const bool blank = ToolButtonBlank->isChecked();
  SetButtonImage(ToolButtonBlank, blank ? IconBlankOn : IconBlankOff);
  if (FormSecondaryViewer) FormSecondaryViewer->SetBlank(blank);
}

void TFormPlayer::ShowSelectionEditor1Click() {
  const bool show = ShowSelectionEditor1->isChecked();
  GroupBoxPlayList->setVisible(show);
  SplitterSelections->setVisible(show);
}

void TFormPlayer::Exit1Click() {
  if (close()) QCoreApplication::quit();
}

void TFormPlayer::Settings1Click() { FormSettings->exec(); }

void TFormPlayer::About2Click() { FormAbout1->ShowModal(false); }

void TFormPlayer::TimerSplashTimer() {
  TimerSplash->stop();
  FormAbout1->Close();
}

bool TFormPlayer::FormKeyDown(QKeyEvent *event) {
  switch (event->key()) {
    case Qt::Key_F1:
      QDesktopServices::openUrl(QUrl(FormAbout1->HomePage));
      return true;
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPause:
      ToolButtonPauseClick();
      return true;
    case Qt::Key_MediaPlay:
      ToolButtonPlayClick();
      return true;
    case Qt::Key_Left:
      ToolButtonRewindClick();
      return true;
    case Qt::Key_Right:
      ToolButtonForwardClick();
      return true;
    case Qt::Key_Up:
      PlayNextVideo();
      return true;
    default:
      return false;
  }
}

bool TFormPlayer::eventFilter(QObject *watched, QEvent *event) {
  auto *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
  if (!widget || widget->window() != this) return QMainWindow::eventFilter(watched, event);
  const bool inList = ListViewStreams->isAncestorOf(widget) || ListViewSelections->isAncestorOf(widget) ||
                      widget == ListViewStreams || widget == ListViewSelections;
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto *key = static_cast<QKeyEvent *>(event);
      // The selection list's in-place editors keep the keys that edit them.
      const bool inEditor = widget == SpinEditSelectionLoop || SpinEditSelectionLoop->isAncestorOf(widget) ||
                            widget == ComboBoxSelectionAspectRatio ||
                            ComboBoxSelectionAspectRatio->isAncestorOf(widget);
      const bool editorKey = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
                             key->key() == Qt::Key_Right || key->key() == Qt::Key_Space;
      if (!(inEditor && editorKey) && FormKeyDown(key)) return true;
      if (key->key() == Qt::Key_Delete && widget == ListViewStreams && SelectedRow(ListViewStreams) >= 0) {
        qDeleteAll(ListViewStreams->selectedItems());
        return true;
      }
      if (key->key() == Qt::Key_Delete && widget == ListViewSelections && SelectedRow(ListViewSelections) >= 0) {
        ClearSelectedSelections();
        return true;
      }
      break;
    }
    case QEvent::Wheel:
      // The lists scroll with the wheel; elsewhere each whole notch (of a
      // wheel, or of a touchpad's small steps added up) seeks one step.
      // Sideways scrolling does nothing.
      if (!inList) {
        m_wheelAngle += static_cast<QWheelEvent *>(event)->angleDelta().y();
        for (; m_wheelAngle <= -WheelNotch; m_wheelAngle += WheelNotch) ToolButtonForwardClick();
        for (; m_wheelAngle >= WheelNotch; m_wheelAngle -= WheelNotch) ToolButtonRewindClick();
        return true;
      }
      break;
    case QEvent::MouseButtonPress:
      if (widget == PanelVideo && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // On a DVD menu the click presses the button under it (the menu
        // knows the picture as the secondary display shows it); elsewhere it
        // pauses.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const std::array<int, 2> p = MapBetweenPictures(at.x(), at.y(), m_panelPicture, m_secondaryPicture);
        if (!Session->IsDvd() || Zelvo_DVDChannelMenu(Session->Channel(), ZELVO_DVD_MENU_ACTIVATE_AT, p[0], p[1]) == 0)
          ToolButtonPauseClick();
      }
      break;
    case QEvent::Resize:
      if (widget == PanelContainerVideo) AdjustAspectRatio(true);
      break;
    case QEvent::MouseButtonDblClick:
      // A double click where the video list has no row opens media files.
      if (widget == ListViewStreams->viewport() &&
          !ListViewStreams->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        OpenFile1->trigger();
        return true;
      }
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      if (widget == ListViewStreams->viewport() || widget == ListViewSelections->viewport())
        return ListDragEvent(static_cast<QAbstractItemView *>(widget->parentWidget()), event);
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFormPlayer::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TFormPlayer::changeEvent(QEvent *event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) TimerSplash->start();
  QMainWindow::changeEvent(event);
}

void TFormPlayer::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  PlaceValueLabels();
}

void TFormPlayer::FormClose() {
  SaveLists();
  SaveSettings();
}

void TFormPlayer::closeEvent(QCloseEvent *event) {
  FormClose();
  event->accept();
}
