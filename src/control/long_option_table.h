// SPDX-License-Identifier: MIT
#pragma once
// The long options, one row each: the command line's words are matched
// against them and --help lists them. A row either answers on standard output
// and ends the run, opening no device and starting no tone, or is a flag that
// changes how the run goes.
#include <span>
#include <string_view>

// What the flags of the command line ask of the run.
struct RunFlags {
  bool bStrict = false;  // a diagnosed argument text is refused
  bool bQuiet = false;   // no console lines on standard output
};

struct LongOption {
  std::string_view name;  // written after "--": "help"
  char shortForm;         // written after "-": 'h'; 0 for none
  int (*Answer)();        // answers on standard output, returns the exit status; nullptr: a flag
  bool RunFlags::*flag;   // what a flag sets; nullptr for an answer
  std::string_view help;  // its text in --help: "show this help"
  // Other whole words that mean the same: "/?" for help.
  std::span<const std::string_view> otherWords = {};
};

// In the order --help lists them.
std::span<const LongOption> LongOptions();
