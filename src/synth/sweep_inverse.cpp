// SPDX-License-Identifier: MIT
#include "synth/sweep_inverse.h"

#include <cmath>

#include "synth/defined_math.h"

// Fills a run of the inverse by stepping back through the sweep's frames, taking each sine from
// SweepTurns, without the end fade, and scaling it by the frequency's slope over the peak. Going
// past N values would wrap the unsigned n.
void SweepInverseValues(const SWEEP& sweep, ULONGLONG m, float* pfValues, ULONG cValues) {
  const double dPeak = sweep.dPeak / 2147483648.0;
  for (ULONG i = 0; i < cValues; ++i) {
    const ULONGLONG n = sweep.ullFrames - 1 - (m + i);
    const double dSlope = sweep.bLinear
                              ? 2.0 * sweep.dB
                              : sweep.dK * sweep.dC * sweep.dC *
                                    DefinedExp(static_cast<double>(n) * sweep.dC);
    const double dSine = DefinedSine(PhaseOfTurns(SweepTurns(sweep, n)));
    pfValues[i] = static_cast<float>(4.0 * std::fabs(dSlope) / dPeak * dSine);
  }
}
