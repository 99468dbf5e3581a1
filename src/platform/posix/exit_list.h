// SPDX-License-Identifier: MIT
#pragma once
// The process model behind RunProcess, DosExitList and DosExit: the exit
// list, which runs once, on the first thread, and then ends the process.
#include "platform/os_services.h"

// The calling thread becomes the first thread.
void BeginProcessModel();
// A break key, on the signal thread: ends the process at once when no exit
// routine is registered, a break key was already taken or the exit list
// runs (but holds it while a file is open); otherwise marks the process as
// ending so that the first thread runs the exit list.
void TakeBreak(int signal);
// Around every file the process opens for writing: taken before the open
// (which may replace a file), given back when the open failed or the file
// was closed. The last one given back ends the process by a break key held
// meanwhile.
void HoldBreaks();
void ReleaseBreaks();
APIRET ExitList(ULONG ulOrderCode, PFNEXITLIST pfn);
[[noreturn]] void ExitProcess(ULONG ulResult);
