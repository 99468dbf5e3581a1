// SPDX-License-Identifier: MIT
#pragma once
// Lines for the person, written to a descriptor by a thread of their own, so
// that no caller ever waits for a descriptor that takes no bytes: a terminal
// stopped by Ctrl-S, a pipe nobody reads. What cannot be written yet is held
// in order: lines, up to a bound (those beyond it are counted, and the count
// is written as a line of its own where they would have stood); redraws of
// the standing line, where a redraw still waiting gives way to the next, since
// only the newest text matters; the standing line's end. While the descriptor
// takes bytes as they come, the bytes are those that writing each call at
// once would give.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

class ErrorWriter {
 public:
  // The line that says how many lines were dropped.
  using DroppedLine = std::string (*)(std::size_t count);

  // Writes to `fd`, which it leaves open, holding at most `maxLines` lines.
  // The thread starts with the first call that hands something over, so
  // that a child forked before anything was written (as tests fork theirs)
  // starts a writer of its own.
  ErrorWriter(int fd, std::size_t maxLines, DroppedLine dropped);
  // Stops the thread, also while it waits for the descriptor; what is
  // still held is lost.
  ~ErrorWriter();
  ErrorWriter(const ErrorWriter&) = delete;
  ErrorWriter& operator=(const ErrorWriter&) = delete;

  // `line` and a line end; a standing line is put back below it.
  void WriteLine(std::string_view line);
  // `text` as the standing line, in place of the one before.
  void ShowStanding(std::string_view text);
  // A line end after the standing line, which stays as last shown.
  void EndStanding();

  // Waits until all that was handed over before the call is written, or for
  // `limit`; true once it is written. After a wait that ran out, the next
  // ones give up at once while the descriptor still takes no bytes, so that
  // a descriptor that never does costs one `limit` in all.
  bool AwaitWritten(std::chrono::milliseconds limit);
  // The same without a limit.
  void AwaitWritten();

 private:
  enum class Kind { kLine, kStanding, kEnd, kDropped };
  struct Held {
    Kind kind;
    std::string text;
    std::size_t dropped;  // kDropped: how many lines
    std::uint64_t entry;  // its place among all entries held
  };

  // Whether the descriptor would take bytes now.
  bool TakesBytes() const;
  void Hold(Kind kind, std::string_view text);
  bool BeingWritten(const Held& held) const;
  // Gets what was held written: by the thread, or without one, here.
  void Hand(std::unique_lock<std::mutex>& lock);
  void Start();
  void Run();
  // Writes the first entry held; false when the writer was stopped meanwhile.
  bool WriteFirst(std::unique_lock<std::mutex>& lock);
  // What the entry writes, as the standing line on the screen stands.
  std::string Bytes(const Held& held);
  // Writes all of `bytes`, unless the descriptor fails; false when stopped.
  bool Put(std::string_view bytes);

  const int fd_;
  const std::size_t maxLines_;
  const DroppedLine dropped_;
  int stopFd_ = -1;  // readable once the writer is to stop

  std::mutex mutex_;
  std::condition_variable handed_;   // something was held, or the writer is to stop
  std::condition_variable written_;  // an entry was written
  std::deque<Held> held_;
  std::size_t lines_ = 0;    // the kLine entries held
  bool writing_ = false;     // the first entry is being written
  bool standing_ = false;    // a standing line shows once all held is written
  bool started_ = false;   // Start was called
  bool stopping_ = false;
  std::uint64_t heldEntries_ = 0;     // entries ever held
  std::uint64_t writtenEntries_ = 0;  // the last entry written
  std::atomic<std::uint64_t> progress_{0};  // writes that took bytes
  std::optional<std::uint64_t> stalledAt_;  // progress_ when a wait last ran out

  std::string shown_;  // the writer's: the standing line as written; empty: none
  std::thread thread_;
};
