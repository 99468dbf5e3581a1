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
  if (Settings.bRecordLimitGiven && Settings.ulRecordLimit == 0) {
    return "the loopback check compares /r seconds and /r0 gives none: write /r1 to /r300, or "
           "leave /r out for 5 s";
  }
  Settings.pszLoopbackCapture = values.loopbackCapture.c_str();
  return "";
}
