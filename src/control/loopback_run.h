// SPDX-License-Identifier: MIT
#pragma once
// The loopback check as a run of its own: the capture device of --loopback
// records while the check signal plays on the output the argument text
// selects (and goes into test.wav with /r); what came back is compared with
// what was sent, and the findings and the answer follow the console's last
// line on standard output.
#include "platform/types.h"

// Returns the process result code: kExitAsAsked when the path is
// bit-perfect, kExitFailed when it is not, nothing usable came back, or a
// device, file or capture failure ended the check.
ULONG RunLoopbackCheck();
