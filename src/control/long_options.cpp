// SPDX-License-Identifier: MIT
#include "control/long_options.h"

#include <algorithm>
#include <string_view>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "records/exit_status.h"

namespace {

constexpr std::string_view kEndOfOptions = "--";

// Whether `word` is the option's long or short form, or one of its other words.
bool Names(const LongOption& option, std::string_view word) {
  if (std::ranges::find(option.otherWords, word) != option.otherWords.end()) return true;
  if (word.starts_with("--")) return word.substr(2) == option.name;
  return option.shortForm != 0 && word.size() == 2 && word[0] == '-' &&
         word[1] == option.shortForm;
}

const LongOption* FindLongOption(std::string_view word) {
  for (const LongOption& option : LongOptions())
    if (Names(option, word)) return &option;
  return nullptr;
}

}  // namespace

CommandLine ReadCommandLine(std::span<char* const> words) {
  CommandLine line;
  bool ended = false;  // only the first "--" ends the long options; later ones are text
  bool first = true;
  for (const char* word : words) {
    const std::string_view w = word;
    if (!ended && w == kEndOfOptions) {
      ended = true;
      continue;
    }
    if (!ended) {
      if (const LongOption* option = FindLongOption(w)) {
        if (option->Answer != nullptr) {
          line.answered = option->Answer();
          return line;
        }
        line.flags.*option->flag = true;
        continue;
      }
      if (w.starts_with("--")) {
        ReportToPerson("unknown option \"" + Escaped(w) + "\"; tonegen --help lists the options");
        line.answered = kExitBadOption;
        return line;
      }
    }
    if (!first) line.text += ' ';
    line.text += w;
    first = false;
  }
  return line;
}
