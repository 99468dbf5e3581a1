// SPDX-License-Identifier: MIT
#include "platform/posix/break_signals.h"

#include <thread>

#include "platform/process_model.h"

sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                     SIGPROF, SIGXCPU, SIGPOLL, SIGPWR, SIGSTKFLT}) {
    sigaddset(&signals, signal);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&signals, signal);
  return signals;
}

sigset_t SignalThreadSignals() {
  sigset_t signals = EndingSignals();
  sigaddset(&signals, SIGCONT);
  return signals;
}

sigset_t TakenSignals() {
  const sigset_t ending = EndingSignals();
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal = 1; signal < NSIG; ++signal) {
    // A blocked signal is kept even when ignored, so an ignored one must not
    // be blocked and taken.
    struct sigaction action {};
    if (sigismember(&ending, signal) == 1 && sigaction(signal, nullptr, &action) == 0 &&
        action.sa_handler != SIG_IGN) {
      sigaddset(&signals, signal);
    }
  }
  // Continuing a stopped process happens whether or not SIGCONT is blocked;
  // taking it tells the waits that the process was stopped.
  sigaddset(&signals, SIGCONT);
  return signals;
}

void StartSignalThread(const sigset_t& signals, void (*takeBreak)(int signal),
                       void (*continued)()) {
  std::thread([signals, takeBreak, continued] {
    for (;;) {
      int signal = 0;
      if (sigwait(&signals, &signal) != 0) continue;
      if (signal == SIGCONT) {
        continued();
      } else {
        takeBreak(signal);
      }
    }
  }).detach();
}
