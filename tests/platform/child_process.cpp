// SPDX-License-Identifier: MIT
#include "child_process.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Forks a child that writes into a pipe, and lets the parent collect the output, send signals and
// learn how the child ended. Output gathers in output_ over all calls, while status_ stays
// negative until the child is reaped, which is how the destructor and the reports know its state.
// Waits for text, for a stop or for the end share this limit in milliseconds, so a hanging child
// cannot hang the test.
constexpr int kPatienceMs = 10000;

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // Never negative, because poll would take that as a wait without end.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  std::fflush(nullptr);  // or the child could write this process's buffered output again
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    body();
    // Skips exit handlers and stdio flushing, so the body must flush what it prints.
    _exit(99);
  }
  // With a write end open here, the parent would never see the end of the output.
  close(fds[1]);
  output_fd_ = fds[0];
}

ChildProcess::~ChildProcess() {
  if (status_ < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (output_fd_ >= 0) close(output_fd_);
}

bool ChildProcess::ReadSome(int timeoutMs) {
  pollfd readable{output_fd_, POLLIN, 0};
  if (poll(&readable, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  ssize_t count = read(output_fd_, buffer, sizeof buffer);
  if (count <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(count));
  return true;
}

bool ChildProcess::WaitForOutput(const std::string& text) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  // Searches everything read so far, so text that arrived earlier or in two pieces is found.
  while (output_.find(text) == std::string::npos) {
    if (!ReadSome(RemainingMs(deadline))) return false;
  }
  return true;
}

void ChildProcess::Signal(int signal) { kill(pid_, signal); }

bool ChildProcess::WaitUntilStopped() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (RemainingMs(deadline) > 0) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WUNTRACED | WNOHANG);
    if (done == pid_ && WIFSTOPPED(status)) return true;
    if (done == pid_) {
      // This call has reaped the child, so its status cannot be fetched again.
      status_ = status;  // it ended
      return false;
    }
    if (done < 0 && errno != EINTR) return false;
    poll(nullptr, 0, 10);
  }
  return false;
}

void ChildProcess::Finish() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  // Output is drained before the wait, since a child blocked on a full pipe could not exit.
  while (ReadSome(RemainingMs(deadline))) {
  }
  for (;;) {
    pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) return;
    // A child reaped earlier ends up here, with its stored status kept.
    if (done < 0 && errno != EINTR) return;
    if (RemainingMs(deadline) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      return;
    }
    usleep(1000);
  }
}

bool ChildProcess::Exited(int status) const {
  return status_ >= 0 && WIFEXITED(status_) && WEXITSTATUS(status_) == status;
}

bool ChildProcess::Signaled(int signal) const {
  return status_ >= 0 && WIFSIGNALED(status_) && WTERMSIG(status_) == signal;
}

std::string ChildProcess::Describe() const {
  std::string how = status_ < 0            ? "still running"
                    : WIFEXITED(status_)   ? "exit status " + std::to_string(WEXITSTATUS(status_))
                    : WIFSIGNALED(status_) ? "signal " + std::to_string(WTERMSIG(status_))
                                           : "status " + std::to_string(status_);
  return how + ", output: \"" + output_ + "\"";
}
