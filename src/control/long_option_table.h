// SPDX-License-Identifier: MIT
#pragma once
// The long options, one row each: the command line's words are matched
// against them and --help lists them. Each is answered on standard output
// and ends the run; none opens a device or starts a tone.
#include <span>
#include <string_view>

struct LongOption {
  std::string_view name;  // written after "--": "help"
  char shortForm;         // written after "-": 'h'; 0 for none
  int (*Answer)();        // answers on standard output; returns the exit status
  std::string_view help;  // its text in --help: "show this help"
};

// In the order --help lists them.
std::span<const LongOption> LongOptions();
