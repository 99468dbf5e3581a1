// SPDX-License-Identifier: MIT
#include "control/long_options.h"

#include <string>
#include <string_view>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "control/long_option_table.h"
#include "records/exit_status.h"

namespace {

constexpr std::string_view kEndOfOptions = "--";

// Whether `word` is the option's long or its short form.
bool Names(const LongOption& option, std::string_view word) {
  if (word.starts_with("--")) return word.substr(2) == option.name;
  return option.shortForm != 0 && word.size() == 2 && word[0] == '-' &&
         word[1] == option.shortForm;
}

}  // namespace

std::optional<int> AnswerLongOption(std::span<char* const> words) {
  for (const char* word : words) {
    const std::string_view w = word;
    if (w == kEndOfOptions) break;
    for (const LongOption& option : LongOptions())
      if (Names(option, w)) return option.Answer();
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
