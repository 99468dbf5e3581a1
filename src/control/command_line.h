// SPDX-License-Identifier: MIT
#pragma once
// From the process's words to the run: a long option is answered at once;
// otherwise the words become the argument text, whatever of it the option
// scan will pass over or change is told on stderr (with --strict, which then
// ends the run), the flags are set and the program runs.

// Returns only when a long option was answered or the text was refused, with
// the exit status.
int RunCommandLine(int argc, char** argv);
