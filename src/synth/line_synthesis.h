// SPDX-License-Identifier: MIT
#pragma once
// A real signal of cFrames frames (a power of two) from its FFT lines: line k
// of cFrames / 2 a magnitude and a phase, x[n] = 2 sum over k >= 1 of
// magnitude_k cos(2 pi k n / cFrames + phase_k), plus line 0's real part. An
// inverse FFT of half the length on the even and odd frames together, in
// plain doubles in a fixed order, its twiddles from DefinedSines: the same
// bits on every processor.
#include <vector>

#include "platform/types.h"

struct SPECTRUM_LINE {
  double dMagnitude;   // 0 for a line left out
  ULONGLONG ullPhase;  // 2^64 to a turn
};

// e^(i 2 pi k / cFrames) for k below cFrames / 2, each a pair of values: the
// twiddles of the inverse FFT, which signals of the same length share.
std::vector<double> LineTurns(ULONG cFrames);

// lines holds cFrames / 2 lines, from line 0 (DC) up to below half the rate;
// turns is LineTurns(cFrames).
std::vector<double> SignalOfLines(const std::vector<SPECTRUM_LINE>& lines, ULONG cFrames,
                                  const std::vector<double>& turns);
