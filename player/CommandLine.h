// The player's command line: media files and DVD folders for the video
// list, and whether the first of them starts playing at once.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
  QStringList Files;
  // --play: the first file plays at start. Two or more files play anyway.
  bool Play = false;
  // --help, --version, or an unknown option: the text to print and exit
  // with (ExitCode 0 for help and version).
  QString Message;
  int ExitCode = -1;  // -1: go on and start the player
};

// arguments: the program's arguments including the program name.
CommandLine ParseCommandLine(const QStringList &arguments);
