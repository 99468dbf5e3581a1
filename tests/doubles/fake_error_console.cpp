// SPDX-License-Identifier: MIT
#include "doubles/fake_error_console.h"

#include "doubles/fake_os.h"

// Records error console calls as text entries under one mutex and answers time queries from a
// clock moved by hand. Construction swaps this object in and keeps the console it displaced for
// the destructor, so nested fakes must be destroyed in reverse order.
FakeErrorConsole::FakeErrorConsole(bool terminal) : terminal_(terminal), replaced_(UseErrorConsole(this)) {}

FakeErrorConsole::~FakeErrorConsole() { UseErrorConsole(replaced_); }

void FakeErrorConsole::TieTo(const FakeOs* os) {
  std::lock_guard guard(mutex_);
  os_ = os;
}

void FakeErrorConsole::Advance(ULONGLONG ms) {
  std::lock_guard guard(mutex_);
  now_ += ms;
}

std::vector<std::string> FakeErrorConsole::Events() const {
  std::lock_guard guard(mutex_);
  return events_;
}

std::vector<std::string> FakeErrorConsole::Lines() const {
  std::lock_guard guard(mutex_);
  return lines_;
}

void FakeErrorConsole::WriteLine(std::string_view line) {
  std::lock_guard guard(mutex_);
  lines_.emplace_back(line);
  Add("line " + std::string(line));
}

void FakeErrorConsole::ShowStanding(std::string_view text) {
  if (!terminal_) return;
  std::lock_guard guard(mutex_);
  standing_ = true;
  Add("show " + std::string(text));
}

void FakeErrorConsole::EndStanding() {
  std::lock_guard guard(mutex_);
  // Ending twice, or with nothing shown, must leave no entry.
  if (!standing_) return;
  standing_ = false;
  Add("end");
}

ULONGLONG FakeErrorConsole::Milliseconds() {
  std::lock_guard guard(mutex_);
  return now_;
}

// Callers already hold mutex_, which is not recursive, so locking here would deadlock. A tied
// FakeOs must outlive the last recorded call.
void FakeErrorConsole::Add(std::string event) {
  if (os_ != nullptr) event = "@" + std::to_string(os_->Console().size()) + " " + event;
  events_.push_back(std::move(event));
}
