// SPDX-License-Identifier: MIT
#include "control/fade_option.h"

#include <cstdint>

#include "console/error_lines.h"
#include "records/settings.h"

std::string TakeFade(std::string_view value, LongOptionValues& values) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) {
    return "not a whole number of milliseconds";
  }
  unsigned long ulMs = 0;
  for (const char c : value) {
    ulMs = ulMs * 10 + static_cast<unsigned long>(c - '0');
    if (ulMs > kMaxFadeMs) return "more than " + std::to_string(kMaxFadeMs) + " ms";
  }
  values.ulFadeMs = static_cast<ULONG>(ulMs);
  return "";
}

std::string ApplyFade(ULONG ulFadeMs, const RunLength& length) {
  const std::uint64_t ullFrames = std::uint64_t{ulFadeMs} * Settings.ulSamplesPerSec / 1000;
  Settings.ulFadeFrames = static_cast<ULONG>(ullFrames);
  if (length.ullFrames == 0) return "";
  const ULONG ulHalf = static_cast<ULONG>(length.ullFrames / 2);
  if (Settings.ulFadeFrames <= ulHalf) return "";
  Settings.ulFadeFrames = ulHalf;
  const char* pszLength = length.bRecording ? "recording" : "run";
  ReportToPerson("--fade=" + std::to_string(ulFadeMs) + " is longer than half the " +
                 pszLength + ": each fade takes " + std::to_string(ulHalf) + " frames (" +
                 std::to_string(std::uint64_t{ulHalf} * 1000 / Settings.ulSamplesPerSec) + " ms)");
  return "";
}
