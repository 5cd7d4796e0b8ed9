#include "CommonTypes.h"

#include <array>

QString AspectModeCaption(TAspectMode mode) {
  static const std::array<const char *, AspectModeCount> captions = {"Original", "4 : 3",     "5 : 4",    "14 : 9",
                                                                     "16 : 9",   "235 : 100", "185 : 100"};
  return QString::fromLatin1(captions.at(static_cast<size_t>(mode)));
}

QString FormatTime(int64_t milliseconds) {
  if (milliseconds == 4294967295LL) milliseconds = 0;
  const int64_t seconds = milliseconds / 1000;
  const int64_t hours = seconds / 3600;
  const int64_t minutes = (seconds - hours * 3600) / 60;
  const int64_t rest = seconds - hours * 3600 - minutes * 60;
  const int64_t millis = milliseconds - seconds * 1000;
  const auto twoDigits = [](int64_t value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); };
  const QString hundredths = QString::number(millis).rightJustified(3, QLatin1Char('0')).left(2);
  return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(rest) +
         QLatin1Char('.') + hundredths;
}
