// SPDX-License-Identifier: MIT
#include "platform/alsa/signals_blocked.h"

#include <pthread.h>

#include "platform/posix/break_signals.h"

SignalsBlocked::SignalsBlocked() {
  sigset_t blocked = EndingSignals();
  sigaddset(&blocked, SIGCONT);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
