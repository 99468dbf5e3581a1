// SPDX-License-Identifier: MIT
#pragma once
// The program's run: start-up in a fixed order, streaming, and the exit
// routine that finishes the recording and closes the device however the
// process ends.
#include "platform/types.h"

// Parses the argument text, opens the device (and the recording file when
// recording), registers ExitRoutine and streams. Returns the process result
// code; a failed start-up step ends the process with kExitFailed itself.
ULONG ProgramEntry(const char* pszArguments);

// Run once by the exit list: finishes the recording file, closes the device
// and writes "stopped.", then the loopback check's answer, if any.
void ExitRoutine(ULONG ulReason);
