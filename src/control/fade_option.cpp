// SPDX-License-Identifier: MIT
#include "control/fade_option.h"

#include <cstdint>

#include "control/decimal_value.h"
#include "control/unheeded_options.h"
#include "records/settings.h"

// Reads the fade's length in milliseconds, then turns it into frames once the rate and run length
// are known.
std::string TakeFade(std::string_view value, LongOptionValues& values) {
  constexpr DecimalForm<ULONG> kFadeForm{.lowest = 0, .highest = kMaxFadeMs, .unit = "ms"};
  ULONG ulMs = 0;
  if (std::string form = ReadDecimal(value, kFadeForm, ulMs); !form.empty()) return form;
  values.ulFadeMs = ulMs;
  return "";
}

std::string ApplyFade(ULONG ulFadeMs, const RunLength& length) {
  // The product is taken in 64 bits: 60000 ms at 96000 Hz is 5760000000 before the division.
  const std::uint64_t ullFrames = std::uint64_t{ulFadeMs} * Settings.ulSamplesPerSec / 1000;
  Settings.ulFadeFrames = static_cast<ULONG>(ullFrames);
  // A length of 0 frames sets no limit, so the fade stays as asked.
  if (length.ullFrames == 0) return "";
  // Rounding down keeps the two fades from overlapping: 1001 frames allow 500 each.
  const ULONG ulHalf = static_cast<ULONG>(length.ullFrames / 2);
  if (Settings.ulFadeFrames <= ulHalf) return "";
  Settings.ulFadeFrames = ulHalf;
  const char* pszLength = length.bRecording ? "recording" : "run";
  ReportUnheeded("--fade=" + std::to_string(ulFadeMs) + " is longer than half the " +
                 pszLength + ": each fade takes " + std::to_string(ulHalf) + " frames (" +
                 std::to_string(std::uint64_t{ulHalf} * 1000 / Settings.ulSamplesPerSec) + " ms)");
  return "";
}
