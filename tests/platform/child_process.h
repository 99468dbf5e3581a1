// SPDX-License-Identifier: MIT
#pragma once
// A forked child process whose standard output the test reads, for what
// must end a process: exit routines, break keys, resource limits, mounts.
#include <functional>
#include <string>

class ChildProcess {
 public:
  // Runs `body` in a child whose standard output is a pipe to this process;
  // the child ends with status 99 if `body` returns.
  explicit ChildProcess(const std::function<void()>& body);
  ~ChildProcess();  // kills a child that is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads output until it holds `text`; false after 10 s or at its end.
  bool WaitForOutput(const std::string& text);
  void Signal(int signal);
  // Waits until the child is stopped by a signal; false after 10 s or once it ended.
  bool WaitUntilStopped();
  // Reads all output and reaps the child (killing it after 10 s).
  void Finish();

  const std::string& Output() const { return output_; }
  bool Exited(int status) const;    // ended by _exit(status)
  bool Signaled(int signal) const;  // ended by the signal's default action
  std::string Describe() const;     // how it ended and what it wrote, for messages

 private:
  bool ReadSome(int timeoutMs);  // false at the end of the output or on time-out

  int pid_ = -1;
  int output_fd_ = -1;
  int status_ = -1;
  std::string output_;
};
