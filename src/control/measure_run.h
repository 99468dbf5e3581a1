// SPDX-License-Identifier: MIT
#pragma once
// The measurement as a run of its own: the capture device of --measure
// records while the measurement sequence (measure/sequence.h) plays on the
// output the argument text selects (and goes into -o's file, or test.wav
// with /r); what came back is placed by the sequence's marker, cut into its
// parts and measured, and the figures follow the console's last line on
// standard output (or go there as JSON), with the files asked for.
#include "platform/os_services.h"
#include "platform/types.h"

// Registers pfnExitRoutine once the devices (and the recording) are open.
// Returns the process result code: kExitAsAsked when measured, kExitFailed
// when nothing usable came back (each reason told) or a device, file or
// capture failure ended the run.
ULONG RunMeasurement(PFNEXITLIST pfnExitRoutine);

// Writes the figures, when the run came to them; nothing otherwise. For
// after the console's last line ("stopped.").
void WriteMeasurementAnswer();
