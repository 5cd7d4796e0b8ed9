// The player's settings file: where it lives, every key with its default,
// and the renderer option derived from it. The windows copy these values
// to and from their controls; everything about keys, defaults and order is
// decided here.
#pragma once

#include "CommonTypes.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class ProfileFile;

// Organisation and application name under which the settings folder lies.
extern const char SettingsOrganization[];  // "Quarnel"
extern const char SettingsApplication[];   // "Lumivista"

// The per-user settings file: <AppLocalDataLocation>/<executable name>.ini,
// AppLocalDataLocation being ~/.local/share/Quarnel/Lumivista for the
// player. The folder is created when missing. Empty when the system has no
// per-user data folder.
QString SettingsFileName();
// The folder of the settings file, which also holds the two list files.
QString SettingsFolder();

// The settings file's content; an empty profile when there is no file yet.
// A file that exists but cannot be read gives an empty profile and a
// description in *error.
ProfileFile ReadSettingsFile(QString *error);
// Reads the settings file, lets `change` write its keys into it and saves
// it. False with a description in *error when it cannot be read or written;
// a file that cannot be read is left as it is rather than replaced.
bool UpdateSettingsFile(const std::function<void(ProfileFile &)> &change, QString *error);

// Heights are kept in the file as heights at 96 DPI.
int HeightForFile(int pixels, int screenDPI);
int HeightFromFile(int stored, int screenDPI);

// What the main window reads at start and writes when it closes.
struct MainWindowSettings {
  int Left = 0;
  int Top = 0;
  int Height = 0;
  int Width = 0;
  int Renderer = 1;                                     // read only
  std::array<bool, AspectModeCount> AspectRatio{true};  // "Original" checked
  int Volume = 100;
  bool Muted = false;
  QString Theme = QStringLiteral("Blue");  // read only
  bool DisableSplashScreen = false;        // read only
  bool ShowPlaylistEditor = false;
  int PlaylistEditorHeight = 0;  // pixels at ScreenDPI
  int CommandsHeight = 0;        // pixels at ScreenDPI
};

// Reads every key of the main window; a missing or unreadable value keeps
// the value of `defaults` (the window's design values for position, size
// and heights). Heights are converted from 96 DPI to screenDPI.
MainWindowSettings ReadMainWindowSettings(const ProfileFile &file, const MainWindowSettings &defaults, int screenDPI);
// Writes the keys the main window owns, in file order; heights converted to
// 96 DPI.
void WriteMainWindowSettings(ProfileFile &file, const MainWindowSettings &settings, int screenDPI);

// What the settings dialog reads and writes.
struct SettingsDialogValues {
  int DisplayUse = 0;  // 0 = "Auto detect", n = monitor n
  int Renderer = 1;
  int ForwardRewindSeconds = 30;
  QString Theme = QStringLiteral("Blue");
  bool DisableSplashScreen = false;
  bool StopPlayback = false;
  bool LoopPlayback = true;
};

// Reads the dialog's keys; a missing or unreadable value gives the
// dialog's design value (as SettingsDialogValues is initialised), so that
// Cancel always brings the controls back to what is stored or to those.
SettingsDialogValues ReadSettingsDialogValues(const ProfileFile &file);
void WriteSettingsDialogValues(ProfileFile &file, const SettingsDialogValues &values);

// The value of the library's video-renderer option for a renderer list index.
uint32_t RendererConfigValue(int rendererIndex);
