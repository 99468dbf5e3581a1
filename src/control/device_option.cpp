// SPDX-License-Identifier: MIT
#include "control/device_option.h"

#include <algorithm>
#include <cstring>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "platform/audio_outputs.h"
#include "records/settings.h"

// Checks and stores the name given with -D, then later makes it the run's output and resets a
// device that /a had chosen.
std::string TakeDevice(std::string_view value, LongOptionValues& values) {
  if (value.empty()) return "an ALSA device name cannot be empty";
  if (std::ranges::any_of(value, [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
    return "an ALSA device name cannot hold control characters";
  values.device = value;
  return "";
}

std::string ApplyDevice(const std::string& device) {
  // Called for an empty name too, so a run without -D also sets its choice. A /a that names the
  // default device gets no line below.
  ChooseOutput(device);
  if (device.empty()) return "";
  const SETTINGS defaults;
  if (std::strcmp(Settings.szDeviceName, defaults.szDeviceName) != 0) {
    ReportToPerson("-D " + Escaped(device) + " holds over /a" + Settings.szDeviceName[7] +
                   ": the tone plays on ALSA " + Escaped(device) + ", not on " +
                   Settings.szDeviceName);
    std::strcpy(Settings.szDeviceName, defaults.szDeviceName);
  }
  return "";
}
