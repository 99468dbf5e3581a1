// SPDX-License-Identifier: MIT
#pragma once
// The long options of long_option_table.h ("--help") and their one-letter
// forms ("-h"), each only as a whole word of the command line; a value is
// written "--name=value", "--name value", "-x value" or "-xvalue", an optional
// one only "--name=value". They are
// read before the argument text is built: an answer ends the run at once,
// opening no device and starting no tone; a flag or a value is taken and the
// scan goes on. Any other word starting with "--", or shaped like a short
// option ("-f", "-t5"), is refused (habit_words.h), and so is a bad
// value; a word "--" ends them, and what follows it is argument text only.
#include <optional>
#include <span>
#include <string>

#include "control/long_option_table.h"

struct CommandLine {
  // The exit status when a long option was answered on stdout or refused on
  // stderr; nullopt when the run goes on.
  std::optional<int> answered;
  LongOptionValues values;
  // The other words joined with single blanks, without the "--" that ends
  // the long options.
  std::string text;
};

// Reads `words`, the command line without the program name, against `options`.
CommandLine ReadCommandLine(std::span<char* const> words,
                            std::span<const LongOption> options = LongOptions());

// What the command line's long options asked, for the run to apply.
extern LongOptionValues CommandLineValues;
