// SPDX-License-Identifier: MIT
#include "control/loopback_option.h"

#include "records/settings.h"

std::string TakeLoopback(std::string_view value, LongOptionValues& values) {
  if (value.empty()) return "name the ALSA capture device to compare with, as arecord -L shows it";
  values.loopbackCapture = value;
  return "";
}

std::string ApplyLoopback(const LongOptionValues& values) {
  if (values.loopbackCapture.empty()) return "";
  const ULONGLONG ullLength = RunLengthBytes();
  if (Settings.bRecordLimitGiven && ullLength == 0) {
    return "the loopback check compares /r seconds and /r0 gives none: write /r1 to /r300, or "
           "leave /r out for 5 s";
  }
  // What the check holds in memory, several times over, stays within reason.
  if (Settings.usBlockAlign != 0 &&
      ullLength / Settings.usBlockAlign > ULONGLONG{kLongestCheckSeconds} * Settings.ulSamplesPerSec) {
    return "the loopback check compares at most " + std::to_string(kLongestCheckSeconds) +
           " s: give its length with /r or --seconds";
  }
  Settings.pszLoopbackCapture = values.loopbackCapture.c_str();
  return "";
}
