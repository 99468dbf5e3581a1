// SPDX-License-Identifier: MIT
#include "platform/posix/break_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <thread>

#include "platform/posix/exit_list.h"

sigset_t BreakSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // A blocked signal is kept even when ignored, so an ignored one must not
    // be blocked and taken.
    struct sigaction action {};
    if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
      sigaddset(&signals, signal);
    }
  }
  return signals;
}

void StartSignalThread(const sigset_t& signals) {
  std::thread([signals] {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals, &signal) == 0) TakeBreak(signal);
    }
  }).detach();
}

void EndAsSignalDoes(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // Directed at this thread, where it is blocked; unblocking delivers it.
  raise(signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal);
}
