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
#include "Settings.h"
#include "SettingsModel.h"
#include "SplitterHandle.h"
#include "zelvo.h"

#include <QApplication>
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
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <exception>

namespace {

// The about box's texts and links.
void SetUpAbout(TFormAbout &about)
{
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

bool OnSomeScreen(const QRect &frame)
{
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(frame))
      return true;
  return false;
}

} // namespace

TFormPlayer::TFormPlayer(QWidget *parent) : QMainWindow(parent)
{
  setObjectName(QStringLiteral("FormPlayer"));
  setWindowTitle(QStringLiteral("Lumivista"));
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

  FormCreate();
  FormSettings = new TFormSettings(this);
  connect(FormSettings, &TFormSettings::ThemeSelected, this, &TFormPlayer::LoadIcons);
}

TFormPlayer::~TFormPlayer()
{
  if (m_libraryInitialised)
    Zelvo_Free();
  setAcceptDrops(false);
}

void TFormPlayer::ConnectCommands()
{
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
  // Key preview: the window sees key presses before its controls do.
  qApp->installEventFilter(this);
}

void TFormPlayer::FormCreate()
{
  try {
    if (ScreenDPI() != DesignDPI)
      PlaceControlLabels();
    // Files dropped from the desktop become list entries (video list or
    // selection playlist, by where they are dropped).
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
    if (m_libraryInitialised)
      SetRenderer(m_rendererIndex);
    // The video list and the selection playlist are loaded from the
    // settings folder here, then the command-line arguments are added.
  } catch (const std::exception &error) {
    QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(error.what()));
  }
}

void TFormPlayer::SetRenderer(int rendererIndex)
{
  Zelvo_SetConfig(ZELVO_CONFIG_VIDEO_RENDERER, RendererConfigValue(rendererIndex));
}

void TFormPlayer::LoadIcons(const QString &fileName)
{
  ::LoadIcons(fileName, *ImageListControlIcons, FreeImageLibrary());
}

void TFormPlayer::SetButtonImage(QToolButton *button, int imageIndex)
{
  button->setProperty("ImageIndex", imageIndex);
  const QImage image = ImageListControlIcons->Image(imageIndex);
  button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void TFormPlayer::ApplyControlIcons()
{
  for (QToolButton *button : {ToolButtonPlay, ToolButtonPause, ToolButtonStepBackward, ToolButtonStepForward,
                              ToolButtonStop, ToolButtonRewind, ToolButtonForward, ToolButtonBlank, ToolButtonMute})
    SetButtonImage(button, button->property("ImageIndex").toInt());
}

void TFormPlayer::LoadSettings()
{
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
                                        "default settings.\n\n") + SettingsFileName() + QStringLiteral(": ") + error);
  const MainWindowSettings s = ReadMainWindowSettings(file, design, ScreenDPI());

  resize(s.Width, s.Height);
  // A position on a monitor that is no longer there would hide the window.
  if (OnSomeScreen(QRect(QPoint(s.Left, s.Top), size())))
    move(s.Left, s.Top);
  m_rendererIndex = s.Renderer;
  for (int i = 0; i < AspectModeCount; ++i)
    AspectRatioItems[i]->setChecked(s.AspectRatio[i]);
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

void TFormPlayer::SaveSettings()
{
  MainWindowSettings s;
  s.Left = x();
  s.Top = y();
  s.Height = height();
  s.Width = width();
  for (int i = 0; i < AspectModeCount; ++i)
    s.AspectRatio[i] = AspectRatioItems[i]->isChecked();
  s.Volume = TrackBarVolume->value();
  s.Muted = ToolButtonMute->isChecked();
  s.ShowPlaylistEditor = ShowSelectionEditor1->isChecked();
  s.PlaylistEditorHeight = SplitterSelections->ControlledHeight();
  s.CommandsHeight = Splitter1->ControlledHeight();
  QString error;
  if (!UpdateSettingsFile([&](ProfileFile &file) { WriteMainWindowSettings(file, s, ScreenDPI()); }, &error))
    QMessageBox::warning(this, windowTitle(), QStringLiteral("The settings could not be saved.\n\n") + error);
}

TFormSecondaryViewer &TFormPlayer::SecondaryViewer()
{
  if (!FormSecondaryViewer)
    FormSecondaryViewer = std::make_unique<TFormSecondaryViewer>();
  return *FormSecondaryViewer;
}

void TFormPlayer::ToolButtonMuteClick()
{
  SetButtonImage(ToolButtonMute, ToolButtonMute->isChecked() ? IconMuteOn : IconMuteOff);
}

void TFormPlayer::ToolButtonBlankClick()
{
  const bool blank = ToolButtonBlank->isChecked();
  SetButtonImage(ToolButtonBlank, blank ? IconBlankOn : IconBlankOff);
  if (FormSecondaryViewer)
    FormSecondaryViewer->SetBlank(blank);
}

void TFormPlayer::ShowSelectionEditor1Click()
{
  const bool show = ShowSelectionEditor1->isChecked();
  GroupBoxPlayList->setVisible(show);
  SplitterSelections->setVisible(show);
}

void TFormPlayer::Exit1Click()
{
  if (close())
    QCoreApplication::quit();
}

void TFormPlayer::Settings1Click() { FormSettings->exec(); }

void TFormPlayer::About2Click() { FormAbout1->ShowModal(false); }

void TFormPlayer::TimerSplashTimer()
{
  TimerSplash->stop();
  FormAbout1->Close();
}

bool TFormPlayer::FormKeyDown(QKeyEvent *event)
{
  if (event->key() == Qt::Key_F1) {
    QDesktopServices::openUrl(QUrl(FormAbout1->HomePage));
    return true;
  }
  return false;
}

bool TFormPlayer::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget *>(watched)->window() == this && FormKeyDown(static_cast<QKeyEvent *>(event)))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

void TFormPlayer::dragEnterEvent(QDragEnterEvent *event)
{
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TFormPlayer::changeEvent(QEvent *event)
{
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    TimerSplash->start();
  QMainWindow::changeEvent(event);
}

void TFormPlayer::resizeEvent(QResizeEvent *event)
{
  QMainWindow::resizeEvent(event);
  PlaceValueLabels();
}

void TFormPlayer::FormClose()
{
  // The video list and the selection playlist are saved to the settings
  // folder here, before the settings.
  SaveSettings();
}

void TFormPlayer::closeEvent(QCloseEvent *event)
{
  FormClose();
  event->accept();
}
