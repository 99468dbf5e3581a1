// SPDX-License-Identifier: MIT
#pragma once
// Standard error, where the program tells the person what the console lines
// on standard output leave out. Lines go out whole, from any thread, never
// torn by another, and no call but AwaitErrorLines waits for standard error
// to take them; on a terminal one standing line (the live status) stays below
// them and is redrawn in place. Also the clock those reports are timed by.
// The real implementation is POSIX; tests put a double in its place with
// UseErrorConsole.
#include <string_view>

#include "platform/types.h"

// Whether standard error is a terminal.
bool ErrorConsoleIsTerminal();

// Writes `line` and a line end in one piece; a standing line is put back below it.
void WriteErrorLine(std::string_view line);

// On a terminal: shows `text` as the standing line, in place of the one before.
// Elsewhere nothing.
void ShowStandingLine(std::string_view text);

// Ends the standing line with a line end: it stays on the screen as last shown,
// and the next line goes below it.
void EndStandingLine();

// Before a console line on standard output, which must not overtake them:
// waits until the lines handed over so far are written. On the terminal
// standard error is on, as long as that takes; elsewhere a second at most
// (none while standard error still takes no bytes after a wait gave up).
void AwaitErrorLines();

// Milliseconds on a clock that never goes back.
ULONGLONG MonotonicMilliseconds();

// The services behind the calls above.
class ErrorConsole {
 public:
  virtual ~ErrorConsole() = default;
  virtual bool IsTerminal() = 0;
  virtual void WriteLine(std::string_view line) = 0;
  virtual void ShowStanding(std::string_view text) = 0;
  virtual void EndStanding() = 0;
  virtual void AwaitWritten() = 0;
  virtual ULONGLONG Milliseconds() = 0;
};

// Routes the calls to `console` (UseSystemPlatform puts the system's in place);
// returns the one it replaces, which a test double puts back when it is done.
ErrorConsole* UseErrorConsole(ErrorConsole* console);
