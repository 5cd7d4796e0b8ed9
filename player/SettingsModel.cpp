#include "SettingsModel.h"

#include "DPIFunctions.h"
#include "ProfileFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString WindowPosition = QStringLiteral("WindowPosition");
const QString Display = QStringLiteral("Display");
const QString Audio = QStringLiteral("Audio");
const QString Control = QStringLiteral("Control");
const QString Options = QStringLiteral("Options");
const QString Window = QStringLiteral("Window");

const std::array<QString, AspectModeCount> AspectKeys = {
    QStringLiteral("AspectRatioOriginal"), QStringLiteral("AspectRatio4:3"),  QStringLiteral("AspectRatio5:4"),
    QStringLiteral("AspectRatio14:9"),     QStringLiteral("AspectRatio16:9"), QStringLiteral("AspectRatio235:100"),
    QStringLiteral("AspectRatio185:100")};

}  // namespace

const char SettingsOrganization[] = "Quarnel";
const char SettingsApplication[] = "Lumivista";

QString SettingsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (folder.isEmpty()) return {};
  QDir().mkpath(folder);
  return folder;
}

QString SettingsFileName() {
  const QString folder = SettingsFolder();
  if (folder.isEmpty()) return {};
  const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const qsizetype dot = executable.lastIndexOf(QLatin1Char('.'));
  return folder + QLatin1Char('/') + (dot > 0 ? executable.left(dot) : executable) + QStringLiteral(".ini");
}

ProfileFile ReadSettingsFile(QString *error) {
  const QString fileName = SettingsFileName();
  if (fileName.isEmpty()) return {};
  return ProfileFile::Load(fileName, error);
}

bool UpdateSettingsFile(const std::function<void(ProfileFile &)> &change, QString *error) {
  const QString fileName = SettingsFileName();
  if (fileName.isEmpty()) {
    *error = QCoreApplication::translate("Settings", "There is no per-user data folder to keep the settings in.");
    return false;
  }
  QString readError;
  ProfileFile file = ProfileFile::Load(fileName, &readError);
  if (!readError.isEmpty()) {
    *error = fileName + QStringLiteral(": ") + readError;
    return false;
  }
  change(file);
  QString writeError;
  if (!file.Save(fileName, &writeError)) {
    *error = fileName + QStringLiteral(": ") + writeError;
    return false;
  }
  return true;
}

int HeightForFile(int pixels, int screenDPI) { return MulDiv(pixels, DesignDPI, screenDPI); }

int HeightFromFile(int stored, int screenDPI) { return MulDiv(stored, screenDPI, DesignDPI); }

MainWindowSettings ReadMainWindowSettings(const ProfileFile &file, const MainWindowSettings &defaults, int screenDPI) {
  MainWindowSettings s = defaults;
  s.Left = file.ReadInteger(WindowPosition, QStringLiteral("Left"), defaults.Left);
  s.Top = file.ReadInteger(WindowPosition, QStringLiteral("Top"), defaults.Top);
  s.Height = file.ReadInteger(WindowPosition, QStringLiteral("Height"), defaults.Height);
  s.Width = file.ReadInteger(WindowPosition, QStringLiteral("Width"), defaults.Width);
  s.Renderer = file.ReadInteger(Display, QStringLiteral("Renderer"), 1);
  for (int i = 0; i < AspectModeCount; ++i) s.AspectRatio[i] = file.ReadBool(Display, AspectKeys[i], i == 0);
  s.Volume = file.ReadInteger(Audio, QStringLiteral("Volume"), 100);
  s.Muted = file.ReadBool(Audio, QStringLiteral("Muted"), false);
  s.Theme = file.ReadString(Control, QStringLiteral("Theme"), QStringLiteral("Blue"));
  s.DisableSplashScreen = file.ReadBool(Options, QStringLiteral("DisableSplashScreen"), false);
  s.ShowPlaylistEditor = file.ReadBool(Window, QStringLiteral("Show playlist editor"), false);
  s.PlaylistEditorHeight = HeightFromFile(file.ReadInteger(Window, QStringLiteral("Playlist editor height"),
                                                           HeightForFile(defaults.PlaylistEditorHeight, screenDPI)),
                                          screenDPI);
  s.CommandsHeight = HeightFromFile(
      file.ReadInteger(Window, QStringLiteral("Commands height"), HeightForFile(defaults.CommandsHeight, screenDPI)),
      screenDPI);
  return s;
}

void WriteMainWindowSettings(ProfileFile &file, const MainWindowSettings &s, int screenDPI) {
  file.WriteInteger(WindowPosition, QStringLiteral("Left"), s.Left);
  file.WriteInteger(WindowPosition, QStringLiteral("Top"), s.Top);
  file.WriteInteger(WindowPosition, QStringLiteral("Height"), s.Height);
  file.WriteInteger(WindowPosition, QStringLiteral("Width"), s.Width);
  for (int i = 0; i < AspectModeCount; ++i) file.WriteBool(Display, AspectKeys[i], s.AspectRatio[i]);
  file.WriteInteger(Audio, QStringLiteral("Volume"), s.Volume);
  file.WriteBool(Audio, QStringLiteral("Muted"), s.Muted);
  file.WriteBool(Window, QStringLiteral("Show playlist editor"), s.ShowPlaylistEditor);
  file.WriteInteger(Window, QStringLiteral("Playlist editor height"), HeightForFile(s.PlaylistEditorHeight, screenDPI));
  file.WriteInteger(Window, QStringLiteral("Commands height"), HeightForFile(s.CommandsHeight, screenDPI));
}

SettingsDialogValues ReadSettingsDialogValues(const ProfileFile &file) {
  const SettingsDialogValues design;
  SettingsDialogValues v;
  v.DisplayUse = file.ReadInteger(Display, QStringLiteral("Use"), design.DisplayUse);
  v.Renderer = file.ReadInteger(Display, QStringLiteral("Renderer"), design.Renderer);
  v.ForwardRewindSeconds =
      file.ReadInteger(Control, QStringLiteral("ForwardRewindSeconds"), design.ForwardRewindSeconds);
  v.Theme = file.ReadString(Control, QStringLiteral("Theme"), design.Theme);
  v.DisableSplashScreen = file.ReadBool(Options, QStringLiteral("DisableSplashScreen"), design.DisableSplashScreen);
  v.StopPlayback = file.ReadBool(Options, QStringLiteral("Stop playback"), design.StopPlayback);
  v.LoopPlayback = file.ReadBool(Options, QStringLiteral("Loop playback"), design.LoopPlayback);
  return v;
}

void WriteSettingsDialogValues(ProfileFile &file, const SettingsDialogValues &v) {
  file.WriteInteger(Display, QStringLiteral("Use"), v.DisplayUse);
  file.WriteInteger(Display, QStringLiteral("Renderer"), v.Renderer);
  file.WriteInteger(Control, QStringLiteral("ForwardRewindSeconds"), v.ForwardRewindSeconds);
  file.WriteString(Control, QStringLiteral("Theme"), v.Theme);
  file.WriteBool(Options, QStringLiteral("DisableSplashScreen"), v.DisableSplashScreen);
  file.WriteBool(Options, QStringLiteral("Stop playback"), v.StopPlayback);
  file.WriteBool(Options, QStringLiteral("Loop playback"), v.LoopPlayback);
}

uint32_t RendererConfigValue(int rendererIndex) {
  return rendererIndex >= 0 && rendererIndex <= 4 ? static_cast<uint32_t>(rendererIndex) + 1 : 2;
}
