// SPDX-License-Identifier: MIT
#include "control/long_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "control/device_list.h"
#include "control/usage.h"
#include "platform/audio_outputs.h"
#include "records/exit_status.h"

namespace {

constexpr std::string_view kEndOfOptions = "--";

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

}  // namespace

std::optional<int> AnswerLongOption(std::span<char* const> words) {
  for (const char* word : words) {
    const std::string_view w = word;
    if (w == kEndOfOptions) break;
    if (w == "-h" || w == "--help") return Answer(UsageText());
    if (w == "-V" || w == "--version") return Answer(VersionText());
    if (w == "-l" || w == "--list-devices") return ListDevices();
    if (w.starts_with("--")) {
      ReportToPerson("unknown option \"" + Escaped(w) + "\"; tonegen --help lists the options");
      return kExitBadOption;
    }
  }
  return std::nullopt;
}

std::string ArgumentText(std::span<char* const> words) {
  std::string text;
  bool first = true;
  bool ended = false;  // only the first "--" ends the long options; later ones are text
  for (const char* word : words) {
    if (!ended && word == kEndOfOptions) {
      ended = true;
      continue;
    }
    if (!first) text += ' ';
    text += word;
    first = false;
  }
  return text;
}
