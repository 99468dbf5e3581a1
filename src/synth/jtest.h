// SPDX-License-Identifier: MIT
#pragma once
// The J-test: a tone at a quarter of the rate, sampled 45 degrees off its
// zero crossings (+L +L -L -L), and a square wave of the least significant
// bit of the sample width at a 192nd of the rate (one bit lower for the
// second 96 frames of each 192). L is A / sqrt 2 rounded to whole least
// significant bits, so every sample is exact at the width.
#include "platform/types.h"

// The frames after which it repeats.
inline constexpr ULONG kJtestPeriodFrames = 192;

struct JTEST {
  LONG lLevel;  // L
  LONG lBit;    // the width's least significant bit in a 32-bit value
};

// For the peak A of the tone and the bytes per sample.
JTEST SetUpJtest(LONG lPeak, ULONG cbSample);

LONG JtestValue(const JTEST& jtest, ULONGLONG ullFrame);
