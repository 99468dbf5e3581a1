// SPDX-License-Identifier: MIT
#include "synth/sweep.h"

#include <cmath>

#include "synth/defined_math.h"

SWEEP SweepFor(const SWEEP_PARAMETERS& parameters) {
  const ULONG ulMs = parameters.ulMs, ulRate = parameters.ulRate;
  SWEEP sweep{};
  sweep.bLinear = parameters.bLinear;
  sweep.dPeak = parameters.lPeak;
  const double dRate = ulRate;
  const double f1 = parameters.ulFromHz, f2 = parameters.ulToHz;
  if (sweep.bLinear) {
    sweep.ullFrames = (static_cast<ULONGLONG>(ulMs) * ulRate + 500) / 1000;
    if (sweep.ullFrames == 0) sweep.ullFrames = 1;
    sweep.dA = f1 / dRate;
    sweep.dB = (f2 - f1) / ((2.0 * static_cast<double>(sweep.ullFrames)) * dRate);
    return sweep;
  }
  const double dLogRatio = DefinedLog(f2 / f1);
  double k = std::nearbyint((f1 * (ulMs / 1000.0)) / dLogRatio);
  if (k == 0) k = dLogRatio > 0 ? 1.0 : -1.0;
  sweep.dK = k;
  sweep.dC = f1 / (k * dRate);
  const double dFrames = std::nearbyint(((k / f1) * dLogRatio) * dRate);
  sweep.ullFrames = dFrames < 1 ? 1 : static_cast<ULONGLONG>(dFrames);
  return sweep;
}

double SweepTurns(const SWEEP& sweep, ULONGLONG n) {
  const double x = static_cast<double>(n);
  if (sweep.bLinear) return sweep.dA * x + sweep.dB * (x * x);
  return sweep.dK * DefinedExp(x * sweep.dC) - sweep.dK;
}

LONG SweepValue(const SWEEP& sweep, ULONGLONG ullFrame) {
  const double dTurns = SweepTurns(sweep, ullFrame % sweep.ullFrames);
  return SampleOf(sweep.dPeak * DefinedSine(PhaseOfTurns(dTurns)));
}

DEFINED_GROUP_CLONES void SweepValues(const SWEEP& sweep, ULONGLONG ullFirst, LONG* plValues,
                                      ULONG cFrames) {
  constexpr ULONG G = kDefinedGroup;
  ULONGLONG n = ullFirst % sweep.ullFrames;
  ULONG i = 0;
  for (; i + G <= cFrames; i += G) {
    double adX[G], adTurns[G], adSines[G];
    ULONGLONG aullPhases[G];
    // Without the wrap where the group ends before the sweep does, so that it
    // runs as vectors.
    if (n + G < sweep.ullFrames) {
      for (ULONG j = 0; j < G; ++j) adX[j] = DoubleOf(n + j);
      n += G;
    } else {
      for (ULONG j = 0; j < G; ++j) {
        adX[j] = DoubleOf(n);
        if (++n == sweep.ullFrames) n = 0;
      }
    }
    if (sweep.bLinear) {
      for (ULONG j = 0; j < G; ++j) adTurns[j] = sweep.dA * adX[j] + sweep.dB * (adX[j] * adX[j]);
    } else {
      double adExps[G];
      for (ULONG j = 0; j < G; ++j) adX[j] = adX[j] * sweep.dC;
      DefinedExps(adX, adExps);
      for (ULONG j = 0; j < G; ++j) adTurns[j] = sweep.dK * adExps[j] - sweep.dK;
    }
    PhasesOfTurns(adTurns, aullPhases);
    DefinedSines(aullPhases, adSines);
    const double dPeak = sweep.dPeak;
    LONG* const plGroup = plValues + i;
    for (ULONG j = 0; j < G; ++j) plGroup[j] = SampleOf(dPeak * adSines[j]);
  }
  for (; i < cFrames; ++i) {
    plValues[i] = SampleOf(sweep.dPeak * DefinedSine(PhaseOfTurns(SweepTurns(sweep, n))));
    if (++n == sweep.ullFrames) n = 0;
  }
}

SIGNAL_LEVELS SweepLevels(const SWEEP_PARAMETERS& parameters) {
  const double dPeak = parameters.lPeak / kFullScaleValue;
  return {dPeak, dPeak, false};
}
