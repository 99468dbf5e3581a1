// SPDX-License-Identifier: MIT
#pragma once
// Two sines added, for intermodulation: SMPTE (60 Hz and 7 kHz at 4:1) and
// CCIF (19 and 20 kHz at 1:1), their amplitudes adding up to the peak. Each
// tone's phase is n times its step of 2^64 (frequency * 2^64 / rate, as the
// oscillator's), the value a1 sin + a2 sin rounded (defined_math.h).
#include "platform/types.h"

struct TWO_TONE {
  ULONGLONG ullStep1, ullStep2;
  double dAmplitude1, dAmplitude2;
};

// bSmpte: the SMPTE pair, else the CCIF pair; at the peak A.
TWO_TONE SetUpTwoTone(bool bSmpte, ULONG ulRate, LONG lPeak);

LONG TwoToneValue(const TWO_TONE& tones, ULONGLONG ullFrame);

// The same for cFrames frames from ullFirst on, groups of them side by side.
void TwoToneValues(const TWO_TONE& tones, ULONGLONG ullFirst, LONG* plValues, ULONG cFrames);
