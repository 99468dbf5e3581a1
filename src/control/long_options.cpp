// SPDX-License-Identifier: MIT
#include "control/long_options.h"

#include <algorithm>
#include <string_view>

#include "console/error_lines.h"
#include "console/escaped_text.h"
#include "control/habit_words.h"
#include "records/exit_status.h"
#include "records/run_state.h"

// Sorts the command line's words into option values, an early exit status, and text for the
// argument scan. ReadCommandLine goes through the words once; FindLongOption matches each to a
// table row, whose Answer, flag or Take then decides what happens. The first answer or refusal
// ends the walk, so later words are not looked at. Results go into the returned CommandLine, not
// into CommandLineValues.
LongOptionValues CommandLineValues;
// Stands after CommandLineValues because objects in one source file are initialised in order, and
// this one is given a reference to it.
const RunState kCommandLineState{CommandLineValues};

namespace {

constexpr std::string_view kEndOfOptions = "--";

// A word that names an option, split from the value written into it.
struct NamedOption {
  const LongOption* option = nullptr;
  // "--output=" gives an empty value and "--output" gives nullopt; only the second may take the
  // next word.
  std::optional<std::string_view> value;  // "=value" of a long form, or "-xvalue"
};

// Which option `word` names: its long form (with "=value"), its short form
// (with the value joined when it takes one), or one of its other words.
NamedOption FindLongOption(std::string_view word, std::span<const LongOption> options) {
  for (const LongOption& option : options) {
    if (std::ranges::find(option.otherWords, word) != option.otherWords.end()) return {&option, std::nullopt};
    if (word.starts_with("--")) {
      const std::string_view rest = word.substr(2);
      const std::size_t equals = rest.find('=');
      // Without "=", equals is npos and substr keeps the whole rest, so "--fade" and "--fade=20"
      // both compare as "fade".
      if (rest.substr(0, equals) != option.name) continue;
      if (equals == std::string_view::npos) return {&option, std::nullopt};
      return {&option, rest.substr(equals + 1)};
    }
    if (option.shortForm == 0 || word.size() < 2 || word[0] != '-' || word[1] != option.shortForm)
      continue;
    if (word.size() == 2) return {&option, std::nullopt};
    // "-Dpulse" gives "pulse". A row without Take does not match a longer word, so "-qx" passes on
    // to RefuseHabit.
    if (option.Take != nullptr) return {&option, word.substr(2)};
  }
  return {};
}

int Refuse(const std::string& reason) {
  ReportToPerson(reason);
  return kExitBadOption;
}

}  // namespace

CommandLine ReadCommandLine(std::span<char* const> words, std::span<const LongOption> options) {
  CommandLine line;
  bool ended = false;  // only the first "--" ends the long options; later ones are text
  bool first = true;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (!ended && w == kEndOfOptions) {
      ended = true;
      continue;
    }
    if (!ended) {
      const NamedOption named = FindLongOption(w, options);
      if (const LongOption* option = named.option) {
        const std::string name = "--" + std::string(option->name);
        // Tests for the presence of a value, not its length, so "--quiet=" is refused as well.
        if (option->Take == nullptr && named.value) {
          line.answered = Refuse(name + " takes no value; write " + name);
          return line;
        }
        if (option->Answer != nullptr) {
          line.answered = option->Answer();
          return line;
        }
        if (option->flag != nullptr) {
          line.values.*option->flag = true;
          continue;
        }
        std::string_view value;
        if (named.value) {
          value = *named.value;
        } else if (!option->valueWhenAbsent.empty()) {
          value = option->valueWhenAbsent;
          // The next word is only looked at: i does not move, so a word that is no number is read
          // in its own turn.
          if (i + 1 < words.size()) {
            if (const auto reason = RefuseDetachedValue(*option, words[i + 1])) {
              line.answered = Refuse(*reason);
              return line;
            }
          }
        } else if (i + 1 < words.size()) {
          // Whatever the next word looks like, it goes to Take, even "--quiet"; advancing i keeps
          // it from being read again as an option.
          value = words[++i];
        } else {
          line.answered = Refuse(name + " needs a value; write " + LongForm(*option));
          return line;
        }
        if (const std::string reason = option->Take(value, line.values); !reason.empty()) {
          line.answered = Refuse("bad value \"" + Escaped(value) + "\" for " + name + ": " +
                                 reason + "; write " + LongForm(*option));
          return line;
        }
        continue;
      }
      if (const std::optional<std::string> reason = RefuseHabit(words, i, options)) {
        line.answered = Refuse(*reason);
        return line;
      }
    }
    // An empty first word leaves the text empty yet still needs its blank, which a test of
    // line.text would miss: "" and "a" give " a".
    if (!first) line.text += ' ';
    line.text += w;
    first = false;
  }
  return line;
}
