// SPDX-License-Identifier: MIT
#pragma once
// Plays a signal (the check signal, the measurement sequence) through the
// open playback device's ring while the capture runs, after a lead-in, and
// records the signal into test.wav when recording.
#include "loopback/played_signal.h"
#include "platform/types.h"

// The lead-in before the signal: a path that mutes its first frames while it
// locks (a converter, a receiver), or a server that starts a stream late,
// loses these and not the signal's own.
inline constexpr ULONG kLeadInMs = 500;

inline ULONG LeadInFrames(const CaptureFormat& format) {
  return format.ulSamplesPerSec / 1000 * kLeadInMs;
}

// Streams the lead-in and the whole signal and waits for the output to play
// it out. Sets *pulLeadFrames to the frames the capture held when the
// signal's first buffer went to the output. Returns kExitAsAsked, or kExitFailed after a
// failed file write, a mixer that stopped handing buffers back or a capture
// that failed.
ULONG PlayWhileCapturing(const PlayedSignal& signal, ULONG* pulLeadFrames);
