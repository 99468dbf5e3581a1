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
#include "platform/os_additions.h"
#include "platform/os_services.h"
#include "platform/process_model.h"

// EnterPlatformCall (process_model.h) is where the exit list runs.

// Whether the calling thread is the one that started RunProcess.
bool OnFirstThread();

// The process model behind RunProcess, DosExitList, DosExit and DeferBreaks:
// the exit list, which runs once, on the first thread, and then ends the
// process.

// The calling thread becomes the first thread.
void BeginProcessModel();
// A break key, on the signal thread: ends the process at once when no exit
// routine is registered, a break key was already taken or the exit list
// runs (but holds it while a file is open); otherwise marks the process as
// ending so that the first thread runs the exit list, or, while breaks are
// deferred, keeps it for the program.
void TakeBreak(int signal);
// Around every file the process opens for writing: taken before the open
// (which may replace a file), given back when the open failed or the file
// was closed. The last one given back ends the process by a break key held
// meanwhile.
void HoldBreaks();
void ReleaseBreaks();
APIRET ExitList(ULONG ulOrderCode, PFNEXITLIST pfn);
// DeferBreaks: a first break key taken while deferred is held for the
// program (sleeps and waits are not cut short) until the release.
APIRET DeferBreak(BreakDeferral action, ULONG* signal);
[[noreturn]] void ExitProcess(ULONG ulResult);
