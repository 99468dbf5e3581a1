// SPDX-License-Identifier: MIT
#pragma once
// What an implementation of the platform calls needs of the process model
// (which the operating-system services implement): where a pending exit list
// runs, and which signals belong to the process's own signal thread.
#include <signal.h>

// Every platform call, the mixer's commands included, calls this first. On
// the first thread of a process that is ending it runs the exit list and
// does not return; on other threads, and while the exit list runs, it
// returns at once.
void EnterPlatformCall();

// The signals the process's signal thread takes (the break keys and
// SIGCONT). A thread that starts other threads, or lets a library start
// them, blocks these first, so that none of those threads can take one.
sigset_t SignalThreadSignals();
