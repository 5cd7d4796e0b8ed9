// Types and helpers shared by the player's windows and models.
#pragma once

#include <QString>
#include <cstdint>

// Which list playback follows.
enum class TVideoList { vlNone = 0, vlList = 1, vlSegmentList = 2 };

// Picture shapes; the numeric values are stored in ".vpl" files (value + 1).
enum class TAspectMode {
  amOriginal = 0,
  am4_3 = 1,
  am5_4 = 2,
  am14_9 = 3,
  am16_9 = 4,
  am235_100 = 5,
  am185_100 = 6,
};
constexpr int AspectModeCount = 7;

// Caption of the "Aspect Ratio" menu item of each mode, in mode order.
QString AspectModeCaption(TAspectMode mode);

// Milliseconds as "hh:mm:ss.hh" (hundredths truncated). 4294967295, the
// library's "unknown" value, is shown as 0.
QString FormatTime(int64_t milliseconds);
