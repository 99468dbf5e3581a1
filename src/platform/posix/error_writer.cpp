// SPDX-License-Identifier: MIT
#include "platform/posix/error_writer.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include "platform/posix/break_signals.h"

ErrorWriter::ErrorWriter(int fd, std::size_t maxLines, DroppedLine dropped)
    : fd_(fd), maxLines_(maxLines), dropped_(dropped) {}

ErrorWriter::~ErrorWriter() {
  if (thread_.joinable()) {
    {
      std::lock_guard guard(mutex_);
      stopping_ = true;
    }
    handed_.notify_one();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t posted = write(stopFd_, &one, sizeof one);
    thread_.join();
  }
  if (stopFd_ >= 0) close(stopFd_);
}

void ErrorWriter::WriteLine(std::string_view line) {
  std::unique_lock lock(mutex_);
  if (lines_ < maxLines_) {
    Hold(Kind::kLine, line);
    ++lines_;
  } else {
    // Counted where it would have stood: with the lines dropped since the
    // last line held, if any.
    const auto last = std::find_if(held_.rbegin(), held_.rend(), [](const Held& held) {
      return held.kind == Kind::kLine || held.kind == Kind::kDropped;
    });
    if (last != held_.rend() && last->kind == Kind::kDropped && !BeingWritten(*last)) {
      ++last->dropped;
    } else {
      Hold(Kind::kDropped, {});
    }
  }
  Hand(lock);
}

void ErrorWriter::ShowStanding(std::string_view text) {
  std::unique_lock lock(mutex_);
  standing_ = !text.empty();
  if (!held_.empty() && held_.back().kind == Kind::kStanding && !BeingWritten(held_.back())) {
    held_.back().text = text;  // the redraw still waiting gives way to this one
  } else {
    Hold(Kind::kStanding, text);
  }
  Hand(lock);
}

void ErrorWriter::EndStanding() {
  std::unique_lock lock(mutex_);
  if (!standing_) return;
  standing_ = false;
  Hold(Kind::kEnd, {});
  Hand(lock);
}

bool ErrorWriter::AwaitWritten(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (held_.empty()) return true;
  if (stalledAt_ == progress_.load() && !TakesBytes()) return false;
  const std::uint64_t last = held_.back().entry;
  if (written_.wait_for(lock, limit, [&] { return writtenEntries_ >= last; })) return true;
  stalledAt_ = progress_.load();
  return false;
}

void ErrorWriter::AwaitWritten() {
  std::unique_lock lock(mutex_);
  if (held_.empty()) return;
  const std::uint64_t last = held_.back().entry;
  written_.wait(lock, [&] { return writtenEntries_ >= last; });
}

bool ErrorWriter::TakesBytes() const {
  pollfd ready{fd_, POLLOUT, 0};
  return poll(&ready, 1, 0) == 1;  // or fails, which the writer also gets past at once
}

void ErrorWriter::Hold(Kind kind, std::string_view text) {
  held_.push_back({kind, std::string(text), kind == Kind::kDropped ? 1U : 0U, ++heldEntries_});
}

bool ErrorWriter::BeingWritten(const Held& held) const {
  return writing_ && &held == &held_.front();
}

void ErrorWriter::Hand(std::unique_lock<std::mutex>& lock) {
  if (!started_) Start();
  if (thread_.joinable()) {
    lock.unlock();
    handed_.notify_one();
    return;
  }
  // Without the thread, whoever finds nothing being written writes it all,
  // also what others hand over meanwhile.
  if (writing_) return;
  while (!held_.empty() && WriteFirst(lock)) {
  }
}

void ErrorWriter::Start() {
  started_ = true;
  stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd_ < 0) return;  // without a way to stop a thread, the callers write
  // The break keys and SIGCONT belong to the signal thread: the writer starts
  // with them blocked, also when it starts before the process blocked them.
  sigset_t blocked = EndingSignals();
  sigaddset(&blocked, SIGCONT);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  try {
    thread_ = std::thread(&ErrorWriter::Run, this);
  } catch (const std::system_error&) {
    // No thread to spare: the callers write, as they would without a writer.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ErrorWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    handed_.wait(lock, [&] { return stopping_ || !held_.empty(); });
    if (stopping_ || !WriteFirst(lock)) return;
  }
}

bool ErrorWriter::WriteFirst(std::unique_lock<std::mutex>& lock) {
  const std::string bytes = Bytes(held_.front());
  writing_ = true;
  lock.unlock();
  const bool going = Put(bytes);
  lock.lock();
  writing_ = false;
  if (!going) return false;
  writtenEntries_ = held_.front().entry;
  if (held_.front().kind == Kind::kLine) --lines_;
  held_.pop_front();
  written_.notify_all();
  return true;
}

// The standing line is wiped with blanks, not with terminal control codes, so
// that it works on any terminal: a carriage return, blanks over the text
// shown, another carriage return.
std::string ErrorWriter::Bytes(const Held& held) {
  const std::string wiped = shown_.empty() ? "" : "\r" + std::string(shown_.size(), ' ') + "\r";
  switch (held.kind) {
    case Kind::kLine:
      return wiped + held.text + '\n' + shown_;
    case Kind::kDropped:
      return wiped + dropped_(held.dropped) + '\n' + shown_;
    case Kind::kStanding:
      shown_ = held.text;
      return (wiped.empty() ? "\r" : wiped) + held.text;
    case Kind::kEnd:
      if (shown_.empty()) return {};
      shown_.clear();
      return "\n";
  }
  return {};
}

bool ErrorWriter::Put(std::string_view bytes) {
  while (!bytes.empty()) {
    pollfd ready[] = {{fd_, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return true;
    }
    if (ready[1].revents != 0) return false;
    // No more than a pipe takes at once once it takes any, so that the write
    // itself does not wait.
    const ssize_t count = write(fd_, bytes.data(), std::min(bytes.size(), std::size_t{PIPE_BUF}));
    if (count > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(count));
      ++progress_;
    } else if (count == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
      return true;  // a report that cannot be written is lost, as a console line is
    }
  }
  return true;
}
