// SPDX-License-Identifier: MIT
#pragma once
// A run that plays a signal on the output the argument text selects while a
// capture device records it: the loopback check and the measurement. Opens
// the output, starts the capture before the first frame plays, records the
// signal into test.wav (or -o's file) with /r or -o, and hands over what
// came back.
#include <string>
#include <vector>

#include "loopback/played_signal.h"
#include "platform/os_services.h"
#include "platform/types.h"

struct CaptureRun {
  // kExitAsAsked when the signal played and the capture holds what came
  // back; kExitFailed after a failure, told on standard error.
  ULONG ulStatus = 0;
  std::vector<BYTE> frames;  // what came back, in the signal's format
  ULONG ulLeadFrames = 0;    // the frames the capture held when the signal's first buffer went out
};

// Registers pfnExitRoutine once the devices (and the recording) are open.
// Each failure's line ends with `nothingDone` ("nothing was compared"); one
// of start-up ends the process with kExitFailed.
CaptureRun PlayAndCapture(const PlayedSignal& signal, const char* pszCapture,
                          const std::string& nothingDone, PFNEXITLIST pfnExitRoutine);
