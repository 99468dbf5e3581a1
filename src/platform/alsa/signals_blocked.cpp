// SPDX-License-Identifier: MIT
#include "platform/alsa/signals_blocked.h"

#include <pthread.h>

#include "platform/process_model.h"

// Adds to the calling thread's mask and keeps the old one, so the object must be destroyed on that
// same thread.
SignalsBlocked::SignalsBlocked() {
  const sigset_t blocked = SignalThreadSignals();
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

SignalsBlocked::~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
