// SPDX-License-Identifier: MIT
#pragma once
// How the process ends. The break keys (every signal whose default action
// ends the process: see break_signals.h) are taken by a signal thread, which
// marks the process as ending and wakes every sleep and wait. The first
// thread then runs the exit list at the entry of its next platform call, so
// exit routines always run on the first thread, once, and never beside the
// program's own loop. Afterwards the process ends as the signal ends it, or
// with the DosExit result code. While a file is open for writing, a break
// key that would end the process at once waits until the file is closed.
#include "platform/os_services.h"

// Every platform call, the mixer's commands included, calls this first. On
// the first thread of a process that is ending it runs the exit list and
// does not return; on other threads, and while the exit list runs, it
// returns at once.
void EnterPlatformCall();
// Whether the calling thread is the one that started RunProcess.
bool OnFirstThread();
// Whether the process was asked to end: a break key, or DosExit on another
// thread. Sleeps and waits return early from then on.
bool ProcessEnding();

