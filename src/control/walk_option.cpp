// SPDX-License-Identifier: MIT
#include "control/walk_option.h"

#include <algorithm>
#include <cstdio>

#include "control/decimal_value.h"
#include "records/settings.h"
#include "records/walk_timing.h"

namespace {

// Seconds in milliseconds, up to an hour.
constexpr DecimalForm<ULONG> kTurnForm{
    .iPlaces = 3, .lowest = 1, .highest = 3600 * 1000, .unit = "seconds"};

// "1.6", "2": milliseconds as seconds, without trailing zeros.
std::string Seconds(ULONG ulMs) {
  char text[32];
  // The zero padding keeps the decimals in place: 1005 ms is "1.005". 1600 gives "1.600", cut to
  // "1.6" below.
  std::snprintf(text, sizeof text, "%lu.%03lu", static_cast<unsigned long>(ulMs / 1000),
                static_cast<unsigned long>(ulMs % 1000));
  std::string seconds = text;
  while (seconds.back() == '0') seconds.pop_back();
  // The point stops the loop above, so zeros of the whole seconds survive: "10.000" becomes "10."
  // and then "10".
  if (seconds.back() == '.') seconds.pop_back();
  return seconds;
}

}  // namespace

std::string TakeWalkSeconds(std::string_view value, LongOptionValues& values) {
  // Read into a local, so that a refused value leaves walkMs as it was.
  ULONG ulMs = 0;
  if (std::string form = ReadDecimal(value, kTurnForm, ulMs); !form.empty()) return form;
  values.walkMs = ulMs;
  return "";
}

std::string ApplyWalk(std::optional<ULONG> walkMs) {
  if (!walkMs) return "";
  const ULONG ulChannels = Settings.ulChannels;
  if (const ULONG ulShortest = ShortestTurnMs(ulChannels); *walkMs < ulShortest) {
    return "--walk=" + Seconds(*walkMs) + " is too short: with " +
           std::to_string(ulChannels) + (ulChannels == 1 ? " channel" : " channels") +
           " a turn needs " + Seconds(ulShortest) + " s for the last channel's pips and its tone";
  }
  // Widened before multiplying: an hour at 192000 Hz is 3600000 x 192000 = 691200000000, too much
  // for 32 bits. The division rounds down to whole frames.
  const ULONGLONG ullFrames = ULONGLONG{*walkMs} * Settings.ulSamplesPerSec / 1000;
  // At least one frame, so that rounding down cannot leave a turn of length 0.
  Settings.ulWalkFrames = static_cast<ULONG>(std::max<ULONGLONG>(ullFrames, 1));
  return "";
}
