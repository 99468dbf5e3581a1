// SPDX-License-Identifier: MIT
#include "control/long_option_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "control/device_list.h"
#include "control/usage.h"
#include "platform/audio_outputs.h"
#include "records/exit_status.h"

namespace {

// Writes `text` to stdout; a failed write is told on stderr and fails the run.
int Answer(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    ReportToPerson(std::string("standard output: ") +
                   (errno != 0 ? std::strerror(errno) : "write failed"));
    return kExitFailed;
  }
  return kExitAsAsked;
}

int ListDevices() {
  const SystemOutputList outputs = ListSystemOutputs();
  const int status = Answer(DeviceListText(ListDeviceBindings(), outputs));
  if (outputs.failure.empty()) return status;
  ReportToPerson("the ALSA outputs cannot be listed: " + Escaped(outputs.failure));
  return kExitFailed;
}

// The help switches of the system the slash options come from.
constexpr std::string_view kHelpWords[] = {"/?", "-?", "/h"};

constexpr LongOption kLongOptions[] = {
    {"help", 'h', [] { return Answer(UsageText()); }, nullptr, "show this help", kHelpWords},
    {"version", 'V', [] { return Answer(VersionText()); }, nullptr, "show the version"},
    {"list-devices", 'l', ListDevices, nullptr,
     "show what each device plays on, and the ALSA outputs"},
    {"strict", 0, nullptr, &RunFlags::bStrict,
     "refuse an argument text with anything told on standard error (exit 2)"},
    {"quiet", 'q', nullptr, &RunFlags::bQuiet,
     "no progress lines on standard output; failures stay on standard error"},
};

}  // namespace

std::span<const LongOption> LongOptions() { return kLongOptions; }
