// SPDX-License-Identifier: MIT
#pragma once
// The signals --signal adds to the /w waveforms: one signed 32-bit value per
// frame, as the oscillator gives, from the frame's number since the start.
// Each is worked out frame by frame (the reference) and for a block of frames
// at once (the fast path), and both give the same values.
#include "platform/types.h"

// What a signal plays at, as fractions of full scale: its highest sample and
// its RMS as AES (times sqrt 2, so a full-scale sine is 1); bClamped when the
// level asked for does not fit and was lowered.
struct SIGNAL_LEVELS {
  double dPeak;
  double dRms;
  bool bClamped;
};

// Whether Settings ask for one of these signals rather than a /w waveform.
bool SignalPlays();

// Sets the signal up from Settings (the pink noise's period is computed once
// for its seed, rate and level) and returns its levels.
SIGNAL_LEVELS SetUpSignal();

// The value of frame ullFrame: the reference.
LONG SignalValue(ULONGLONG ullFrame);

// The values of cFrames frames from ullFirst on.
void SignalValues(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames);
