// LumivistaApp: the operator's player.
#include "CommandLine.h"
#include "DPIFunctions.h"
#include "FormAboutDefs.h"
#include "FreeImageBinding.h"
#include "Main.h"
#include "ProgramResources.h"
#include "SettingsModel.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char **argv) {
  // The player scales its windows for the screen's DPI itself.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QLatin1String(SettingsOrganization));
  QApplication::setApplicationName(QLatin1String(SettingsApplication));
  QApplication::setApplicationDisplayName(QStringLiteral("Lumivista"));
  QApplication::setApplicationVersion(FileVersion());
  size_t size = 0;
  const unsigned char *icon = ProgramResource("MAINICON", &size);
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QImage::fromData(icon, int(size), "PNG"))));

  const CommandLine commandLine = ParseCommandLine(QApplication::arguments());
  if (commandLine.ExitCode >= 0) {
    fputs(qPrintable(commandLine.Message), commandLine.ExitCode == 0 ? stdout : stderr);
    return commandLine.ExitCode;
  }

  SetScreenDPI(DetectScreenDPI(*QGuiApplication::primaryScreen()));
  FreeImageLibrary().Load();
  int result = 0;
  {
    TFormPlayer FormPlayer(nullptr, commandLine.Files, commandLine.Play);
    const TerminationSignals termination([&FormPlayer] { FormPlayer.Exit1Click(); });
    FormPlayer.show();
    FormPlayer.activateWindow();
    result = QApplication::exec();
  }
  FreeImageLibrary().Unload();
  return result;
}
