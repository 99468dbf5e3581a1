// SPDX-License-Identifier: MIT
#pragma once
// Lines for the person on standard error, each "tonegen: " and one sentence.
#include <string>
#include <string_view>

// Writes "tonegen: " and `text` as one line.
void ReportToPerson(std::string_view text);

// `outside` with every control byte and backslash written as a C escape
// ("\x1b", "\n", "\\"): text from the environment or the system can then
// neither move the cursor nor start a line of its own.
std::string Escaped(std::string_view outside);
