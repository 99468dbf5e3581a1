// SPDX-License-Identifier: MIT
#include "platform/error_console.h"

#include "platform/installed.h"

namespace {

// Hands the console calls to the implementation in place, and aborts if there is none. The slot
// does not own the console: replacing one never deletes it, so its owner must keep it alive while
// calls can reach it.
Installed<ErrorConsole> installed;

ErrorConsole& Current() { return *installed; }

}  // namespace

ErrorConsole* UseErrorConsole(ErrorConsole* console) { return installed.Use(console); }

bool ErrorConsoleIsTerminal() { return Current().IsTerminal(); }

void WriteErrorLine(std::string_view line) { Current().WriteLine(line); }

void ShowStandingLine(std::string_view text) { Current().ShowStanding(text); }

void EndStandingLine() { Current().EndStanding(); }

void AwaitErrorLines() { Current().AwaitWritten(); }

ULONGLONG MonotonicMilliseconds() { return Current().Milliseconds(); }
