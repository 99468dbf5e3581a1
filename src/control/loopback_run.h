// SPDX-License-Identifier: MIT
#pragma once
// The loopback check as a run of its own: the capture device of --loopback
// records while the check signal plays on the output the argument text
// selects (and goes into test.wav with /r); what comes back is compared with
// what was sent as it arrives, what is found told on standard error as it
// is found, and the findings and the answer follow the console's last line
// on standard output.
#include "platform/os_services.h"
#include "platform/types.h"

// Registers pfnExitRoutine once the devices (and test.wav) are open. Returns
// the process result code: kExitAsAsked when the path is bit-perfect,
// kExitFailed when it is not, nothing usable came back, or a device, file or
// capture failure ended the check.
ULONG RunLoopbackCheck(PFNEXITLIST pfnExitRoutine);

// Writes the check's findings and answer, when it came to one; nothing
// otherwise. For after the console's last line ("stopped.").
void WriteLoopbackAnswer();
