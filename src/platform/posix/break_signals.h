// SPDX-License-Identifier: MIT
#pragma once
// The break keys: SIGINT, SIGTERM and SIGHUP, blocked in every thread and
// taken by one signal thread.
#include <signal.h>

// The break keys that were not ignored when the process started: one that
// was (nohup) stays ignored.
sigset_t BreakSignals();
// Starts the thread that takes `signals`; they must already be blocked.
void StartSignalThread(const sigset_t& signals);
// Ends the process as `signal` ends it by default (shell status 128 + signal).
[[noreturn]] void EndAsSignalDoes(int signal);
