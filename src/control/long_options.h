// SPDX-License-Identifier: MIT
#pragma once
// The long options of long_option_table.h ("--help") and their one-letter
// forms ("-h"), each only as a whole word of the command line. They are
// answered before the argument text is built, and none of them opens a
// device or starts a tone. Any other word starting with "--" is refused; a
// word "--" ends them, and what follows it is argument text only.
#include <optional>
#include <span>
#include <string>

// The exit status when one of `words` (the command line without the program
// name) is a long option, after answering it on stdout or refusing it on
// stderr; nullopt when the words are all argument text.
std::optional<int> AnswerLongOption(std::span<char* const> words);

// The words joined with single blanks, without the "--" that ends the long
// options.
std::string ArgumentText(std::span<char* const> words);
