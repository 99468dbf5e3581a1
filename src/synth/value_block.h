// SPDX-License-Identifier: MIT
#pragma once
// The oscillator's values for many frames at once, bit-identical to NextValue
// frame by frame at a small fraction of its cost.
#include "platform/types.h"

// Values of cFrames frames of the waveform at peak lPeak, the first at phase
// ullStart and each next one ullStep further on. Returns how many of them had
// to be recomputed by ReferenceValue.
ULONG ComputeValues(BYTE bWaveform, LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep,
                    LONG* plValues, ULONG cFrames);

// NextValue and Advance for cFrames frames: the values from the oscillator's
// current phase on, ValuesPerFrame a frame, with the phase moved past them
// and lSample the last frame's first.
void NextValues(LONG* plValues, ULONG cFrames);
