#include "platform/posix/break_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <thread>

#include "platform/posix/process_end.h"

sigset_t BreakSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  return signals;
}

// A break key that was ignored when the process started (nohup) is
// discarded by the system and never reaches this thread.
void StartSignalThread() {
  std::thread([] {
    sigset_t signals = BreakSignals();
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
