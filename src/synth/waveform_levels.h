// SPDX-License-Identifier: MIT
#pragma once
// The levels of a /w shape as it plays: measured on the oscillator's values
// over one period of the tone, rate / gcd(rate, frequency) frames from its
// starting phase (at most a second), at a sample width.
#include "platform/types.h"
#include "synth/signal_part.h"

struct WAVEFORM_PARAMETERS {
  BYTE bWaveform;
  ULONG ulFrequency;
  ULONG ulRate;
  LONG lPeak;  // A, from /v
};

SIGNAL_LEVELS WaveformLevels(const WAVEFORM_PARAMETERS& parameters, ULONG cbSample);
