#include "CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

CommandLine ParseCommandLine(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Lumivista: plays media files and DVDs on a second screen."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption play(QStringLiteral("play"), QStringLiteral("Start playing the first file at once."));
  parser.addOption(play);
  parser.addPositionalArgument(QStringLiteral("files"),
                               QStringLiteral("Media files or DVD folders for the video list."),
                               QStringLiteral("[files...]"));
  CommandLine result;
  if (!parser.parse(arguments)) {
    result.Message = parser.errorText() + QLatin1Char('\n') + parser.helpText();
    result.ExitCode = 2;
    return result;
  }
  if (parser.isSet(help)) {
    result.Message = parser.helpText();
    result.ExitCode = 0;
    return result;
  }
  if (parser.isSet(version)) {
    result.Message = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
                     QLatin1Char('\n');
    result.ExitCode = 0;
    return result;
  }
  result.Files = parser.positionalArguments();
  result.Play = parser.isSet(play);
  return result;
}
