// SPDX-License-Identifier: MIT
#pragma once
// The break keys: every signal whose default action ends the process
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, the user, timer and resource signals,
// the real-time signals), blocked in every thread and taken by one signal
// thread, which also takes SIGCONT. Faults raised by the code itself
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) keep their
// default action; SIGPIPE and SIGXFSZ are ignored, so that a write fails
// instead.
#include <signal.h>

// All the break keys.
sigset_t EndingSignals();
// What the signal thread takes: the break keys that were not ignored when
// the process started (one that was, as under nohup, stays ignored), and
// SIGCONT.
sigset_t TakenSignals();
// Starts the thread that takes `signals`, which must already be blocked: it
// hands each break key to takeBreak, and tells continued() when the process
// was continued after a stop.
void StartSignalThread(const sigset_t& signals, void (*takeBreak)(int signal),
                       void (*continued)());
