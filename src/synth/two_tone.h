// SPDX-License-Identifier: MIT
#pragma once
// Two sines added, for intermodulation: SMPTE (60 Hz and 7 kHz at 4:1) and
// CCIF (19 and 20 kHz at 1:1), their amplitudes adding up to the peak. Each
// tone's phase is n times its step of 2^64 (frequency * 2^64 / rate, as the
// oscillator's), the value a1 sin + a2 sin rounded (defined_math.h).
#include "platform/types.h"
#include "synth/signal_part.h"

struct TWO_TONE_PARAMETERS {
  bool bSmpte;  // the SMPTE pair, else the CCIF pair
  ULONG ulRate;
  LONG lPeak;   // A
};

struct TWO_TONE {
  ULONGLONG ullStep1, ullStep2;
  double dAmplitude1, dAmplitude2;
};

TWO_TONE TwoToneFor(const TWO_TONE_PARAMETERS& parameters);

LONG TwoToneValue(const TWO_TONE& tones, ULONGLONG ullFrame);

// The same for cFrames frames from ullFirst on, groups of them side by side.
void TwoToneValues(const TWO_TONE& tones, ULONGLONG ullFirst, LONG* plValues, ULONG cFrames);

using TwoTone = FormulaPart<TWO_TONE, TwoToneFor, TwoToneValue, TwoToneValues>;

// The frames after which both tones are back in step: the rate over its
// greatest common divisor with the tones' (20 Hz for SMPTE, 1000 Hz for CCIF).
ULONG TwoTonePeriodFrames(const TWO_TONE_PARAMETERS& parameters);

// Measured on the values over that period, as the sample width has them:
// the sample peak, below the sum of the amplitudes where the tones' crests
// never meet on a sample (CCIF), and the AES RMS, near sqrt(0.8^2 + 0.2^2)
// or sqrt(0.5^2 + 0.5^2) of a sine's.
SIGNAL_LEVELS TwoToneLevels(const TWO_TONE_PARAMETERS& parameters, ULONG cbSample);
