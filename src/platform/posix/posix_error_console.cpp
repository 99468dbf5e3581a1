// SPDX-License-Identifier: MIT
#include "platform/posix/posix_error_console.h"

#include <unistd.h>

#include <ctime>
#include <mutex>
#include <string>

#include "platform/posix/files.h"

namespace {

constexpr HFILE kStandardError = 2;

// The standing line is wiped with blanks, not with terminal control codes, so
// that it works on any terminal: a carriage return, blanks over the text
// shown, another carriage return.
class PosixConsole final : public ErrorConsole {
 public:
  bool IsTerminal() override { return terminal_; }

  void WriteLine(std::string_view line) override {
    std::lock_guard guard(mutex_);
    std::string out = Wiped();
    out += line;
    out += '\n';
    out += standing_;
    Put(out);
  }

  void ShowStanding(std::string_view text) override {
    if (!terminal_) return;
    std::lock_guard guard(mutex_);
    std::string out = standing_.empty() ? std::string("\r") : Wiped();
    out += text;
    standing_ = text;
    Put(out);
  }

  void EndStanding() override {
    std::lock_guard guard(mutex_);
    if (standing_.empty()) return;
    standing_.clear();
    Put("\n");
  }

  ULONGLONG Milliseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000 +
           static_cast<ULONGLONG>(now.tv_nsec) / 1000000;
  }

 private:
  // What takes the standing line off the screen; nothing when there is none.
  std::string Wiped() const {
    if (standing_.empty()) return {};
    return "\r" + std::string(standing_.size(), ' ') + "\r";
  }

  // A report that cannot be written is lost, as a console line is.
  static void Put(std::string_view bytes) {
    ULONG cbWritten = 0;
    WriteFile(kStandardError, bytes.data(), static_cast<ULONG>(bytes.size()), &cbWritten);
  }

  const bool terminal_ = isatty(STDERR_FILENO) == 1;
  std::mutex mutex_;
  std::string standing_;  // the standing line on the screen; empty: none
};

}  // namespace

ErrorConsole& PosixErrorConsole() {
  static auto* console = new PosixConsole;  // never destroyed: the mixer's thread may still report
  return *console;
}
