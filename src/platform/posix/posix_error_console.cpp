// SPDX-License-Identifier: MIT
#include "platform/posix/posix_error_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/posix/error_writer.h"

namespace {

// At most this many lines wait for a standard error that takes no bytes;
// those beyond are counted.
constexpr std::size_t kHeldLines = 256;
// How long a console line elsewhere than on standard error's terminal, and
// the end of the process, wait for standard error to take what was handed
// over before.
constexpr std::chrono::milliseconds kStallLimit{1000};

std::string DroppedLine(std::size_t count) {
  return "tonegen: " + std::to_string(count) + (count == 1 ? " line was" : " lines were") +
         " dropped while standard error took no bytes";
}

bool SameTerminal(int fd, int other) {
  struct stat one {}, two {};
  return isatty(fd) == 1 && fstat(fd, &one) == 0 && fstat(other, &two) == 0 &&
         one.st_rdev == two.st_rdev;
}

class PosixConsole final : public ErrorConsole {
 public:
  bool IsTerminal() override { return terminal_; }

  void WriteLine(std::string_view line) override { writer_.WriteLine(line); }

  void ShowStanding(std::string_view text) override {
    if (terminal_) writer_.ShowStanding(text);
  }

  void EndStanding() override { writer_.EndStanding(); }

  // A console line on the terminal that standard error is on waits for it
  // as long as the line's own write would wait, which keeps their order
  // through a stop (Ctrl-S); elsewhere it waits a little at most.
  void AwaitWritten() override {
    if (sharesTerminal_) {
      writer_.AwaitWritten();
    } else {
      writer_.AwaitWritten(kStallLimit);
    }
  }

  void Flush() { writer_.AwaitWritten(kStallLimit); }

  ULONGLONG Milliseconds() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000 +
           static_cast<ULONGLONG>(now.tv_nsec) / 1000000;
  }

 private:
  const bool terminal_ = isatty(STDERR_FILENO) == 1;
  const bool sharesTerminal_ = terminal_ && SameTerminal(STDOUT_FILENO, STDERR_FILENO);
  ErrorWriter writer_{STDERR_FILENO, kHeldLines, DroppedLine};
};

// Once it exists; read by the end of the process from any thread.
std::atomic<PosixConsole*> created{nullptr};

}  // namespace

ErrorConsole& PosixErrorConsole() {
  // Never destroyed: the mixer's thread may still report.
  static PosixConsole* const console = [] {
    auto* made = new PosixConsole;
    created.store(made);
    std::atexit(FlushStandardError);  // a return from main, which ends no other way
    return made;
  }();
  return *console;
}

void FlushStandardError() {
  if (PosixConsole* console = created.load()) console->Flush();
}
