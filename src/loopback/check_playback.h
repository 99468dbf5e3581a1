// SPDX-License-Identifier: MIT
#pragma once
// Plays the check signal through the open playback device's ring while the
// capture runs, and records it into test.wav when recording.
#include "loopback/check_signal.h"
#include "platform/types.h"

// Streams the whole signal and waits for the output to play it out. Sets
// *pulLeadFrames to the frames the capture held when the first buffer went
// to the output. Returns kExitAsAsked, or kExitFailed after a failed file
// write, a mixer that stopped handing buffers back or a capture that failed.
ULONG PlayCheckSignal(const CheckSignal& signal, ULONG* pulLeadFrames);
