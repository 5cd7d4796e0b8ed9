// Icon themes: the pictures of the transport buttons.
#pragma once

#include "IconThemeModule.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

class FreeImageBinding;
class ImageList;

// Positions of the pictures in the control image list; the buttons address
// their pictures by these indices.
enum ControlIcon {
  IconPlay = 0,
  IconPause = 1,
  IconStop = 2,
  IconRewind = 3,
  IconForward = 4,
  IconMuteOff = 5,
  IconMuteOn = 6,
  IconStepBackward = 7,
  IconStepForward = 8,
  IconBlankOff = 9,
  IconBlankOn = 10,
  ControlIconCount = 11
};

// The icon resources a theme provides, in list order (indices 0 to 8).
extern const std::array<const char *, 9> ThemeIconNames;

// The module file of a theme: ThemeFolder() + "Icons" + name + ".so"
// (empty for a name with a "/").
QString ThemeFileName(const QString &themeName);
// Where the theme modules are: next to the executable in the build tree,
// in the program's own library folder once installed.
QString ThemeFolder();
// The themes whose modules lie in `folder`, sorted by name: every file
// "Icons*.so" gives the name between "Icons" and ".so".
QStringList AvailableThemes(const QString &folder);

// The picture of icon resource `name` from `lookup`, `size` x `size` pixels:
// the ICO image that suits that size, decoded and resampled. A fully
// transparent picture when the resource is missing or cannot be decoded.
QImage LoadIconResource(LumivistaIconProc lookup, const char *name, int size, const FreeImageBinding &freeImage);

// Loads a theme module into the control image list: its nine icons, then
// the program's two Blank pictures. A file that does not exist or is not a
// theme module leaves the list as it is and gives false.
bool LoadIcons(const QString &fileName, ImageList &list, const FreeImageBinding &freeImage);
