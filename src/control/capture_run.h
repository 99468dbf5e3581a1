// SPDX-License-Identifier: MIT
#pragma once
// A run that plays a signal on the output the argument text selects while a
// capture device records it: the loopback check and the measurement. Opens
// the output, starts the capture before the first frame plays, records the
// signal into test.wav (or -o's file) with /r or -o, and hands what comes
// back to a taker as it arrives.
#include <string>

#include "control/capture_drain.h"
#include "loopback/played_signal.h"
#include "platform/os_services.h"
#include "platform/types.h"

// Registers pfnExitRoutine once the devices (and the recording) are open.
// Returns kExitAsAsked when the signal played and `taker` had all that came
// back, else kExitFailed, told on standard error: each failure's line ends
// with `nothingDone` ("nothing was compared"); one of start-up ends the
// process with kExitFailed.
ULONG PlayAndCapture(const PlayedSignal& signal, const char* pszCapture,
                     const std::string& nothingDone, PFNEXITLIST pfnExitRoutine,
                     CaptureTaker& taker);
