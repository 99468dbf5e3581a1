// SPDX-License-Identifier: MIT
#include "platform/error_console.h"

#include <atomic>

#include "platform/posix/posix_error_console.h"

namespace {

// Read on every call, also from the mixer's thread.
std::atomic<ErrorConsole*> installed{nullptr};

ErrorConsole& Current() {
  ErrorConsole* console = installed.load(std::memory_order_acquire);
  return console != nullptr ? *console : PosixErrorConsole();
}

}  // namespace

void UseErrorConsole(ErrorConsole* console) { installed.store(console, std::memory_order_release); }

bool ErrorConsoleIsTerminal() { return Current().IsTerminal(); }

void WriteErrorLine(std::string_view line) { Current().WriteLine(line); }

void ShowStandingLine(std::string_view text) { Current().ShowStanding(text); }

void EndStandingLine() { Current().EndStanding(); }

ULONGLONG MonotonicMilliseconds() { return Current().Milliseconds(); }
