// SPDX-License-Identifier: MIT
#pragma once
// The process model behind RunProcess, DosExitList and DosExit: the exit
// list, which runs once, on the first thread, and then ends the process.
#include "platform/os_services.h"

// The calling thread becomes the first thread.
void BeginProcessModel();
// A break key, on the signal thread: ends the process at once when no exit
// routine is registered or a break key was already taken; otherwise marks
// the process as ending so that the first thread runs the exit list.
void TakeBreak(int signal);
APIRET ExitList(ULONG ulOrderCode, PFNEXITLIST pfn);
[[noreturn]] void ExitProcess(ULONG ulResult);
