// SPDX-License-Identifier: MIT
#pragma once
// FakeErrorConsole: standard error as the program's unit tests see it. While
// one exists the error console calls reach it (the constructor installs it,
// the destructor puts the real one back).
//
// Events(), in order, one entry per call that shows something:
//   "line <text>"    WriteErrorLine
//   "show <text>"    ShowStandingLine, on a terminal only (as the real one)
//   "end"            EndStandingLine while a standing line is shown
// With TieTo(os), each entry starts with "@<n> ", n being the number of
// console bytes the FakeOs held at that moment: where it stands among the
// console lines.
//
// Its lines are taken when written, so AwaitWritten has nothing to wait for.
// The clock stands still until Advance moves it. Safe from any thread.
#include <mutex>
#include <string>
#include <vector>

#include "platform/error_console.h"

class FakeOs;

class FakeErrorConsole : public ErrorConsole {
 public:
  explicit FakeErrorConsole(bool terminal = false);
  ~FakeErrorConsole() override;
  FakeErrorConsole(const FakeErrorConsole&) = delete;
  FakeErrorConsole& operator=(const FakeErrorConsole&) = delete;

  void TieTo(const FakeOs* os);
  void Advance(ULONGLONG ms);
  std::vector<std::string> Events() const;
  std::vector<std::string> Lines() const;  // the texts of the "line" entries

  bool IsTerminal() override { return terminal_; }
  void WriteLine(std::string_view line) override;
  void ShowStanding(std::string_view text) override;
  void EndStanding() override;
  void AwaitWritten() override {}
  ULONGLONG Milliseconds() override;

 private:
  void Add(std::string event);

  const bool terminal_;
  ErrorConsole* const replaced_;  // put back when this one goes
  mutable std::mutex mutex_;
  const FakeOs* os_ = nullptr;
  bool standing_ = false;
  ULONGLONG now_ = 1000;
  std::vector<std::string> events_;
  std::vector<std::string> lines_;
};
