// SPDX-License-Identifier: MIT
#pragma once
// The break keys and SIGCONT belong to the process's own signal thread. Any
// thread the mixer starts, or makes libasound start (a sound server plugin's
// thread), is started with them blocked, so none of them can take one,
// whether or not the process blocked them first.
#include <signal.h>

// Blocks them on the calling thread for as long as it lives; threads started
// meanwhile inherit the mask. The old mask comes back afterwards, so nothing
// is unblocked that was blocked.
class SignalsBlocked {
 public:
  SignalsBlocked();
  ~SignalsBlocked();
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};
