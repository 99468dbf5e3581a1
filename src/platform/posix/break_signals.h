#pragma once
// The break keys: SIGINT, SIGTERM and SIGHUP, blocked in every thread and
// taken by one signal thread.
#include <signal.h>

sigset_t BreakSignals();
// Starts the signal thread; the break keys must already be blocked.
void StartSignalThread();
// Ends the process as `signal` ends it by default (shell status 128 + signal).
[[noreturn]] void EndAsSignalDoes(int signal);
