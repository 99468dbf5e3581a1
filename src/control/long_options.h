// SPDX-License-Identifier: MIT
#pragma once
// The long options of long_option_table.h ("--help") and their one-letter
// forms ("-h"), each only as a whole word of the command line. They are read
// before the argument text is built: an answer ends the run at once, opening
// no device and starting no tone; a flag is taken and the scan goes on. Any
// other word starting with "--" is refused; a word "--" ends them, and what
// follows it is argument text only.
#include <optional>
#include <span>
#include <string>

#include "control/long_option_table.h"

struct CommandLine {
  // The exit status when a long option was answered on stdout or refused on
  // stderr; nullopt when the run goes on.
  std::optional<int> answered;
  RunFlags flags;
  // The other words joined with single blanks, without the "--" that ends
  // the long options.
  std::string text;
};

// Reads `words`, the command line without the program name.
CommandLine ReadCommandLine(std::span<char* const> words);
