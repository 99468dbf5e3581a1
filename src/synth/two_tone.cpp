// SPDX-License-Identifier: MIT
#include "synth/two_tone.h"

#include <cmath>
#include <numeric>
#include <vector>

#include "synth/defined_math.h"
#include "synth/phase_increment.h"

// Turns a choice of tone pair into two phase steps and two amplitudes, from which any frame's
// value follows without the ones before it. TwoToneValue computes a single frame, and
// TwoToneValues does the same in groups, leaving the remainder to TwoToneValue. TwoToneLevels runs
// the block form over one common period from frame 0 and measures the result.
TWO_TONE TwoToneFor(const TWO_TONE_PARAMETERS& parameters) {
  const ULONG ulRate = parameters.ulRate;
  const double dPeak = parameters.lPeak;
  if (parameters.bSmpte) {
    return {PhaseIncrement(60, ulRate), PhaseIncrement(7000, ulRate), dPeak * 0.8, dPeak * 0.2};
  }
  return {PhaseIncrement(19000, ulRate), PhaseIncrement(20000, ulRate), dPeak * 0.5, dPeak * 0.5};
}

LONG TwoToneValue(const TWO_TONE& tones, ULONGLONG ullFrame) {
  // The product wraps modulo 2^64, which is a whole turn, so only complete turns are lost and no
  // error builds up over a long run.
  const double s1 = DefinedSine(ullFrame * tones.ullStep1);
  const double s2 = DefinedSine(ullFrame * tones.ullStep2);
  return SampleOf(tones.dAmplitude1 * s1 + tones.dAmplitude2 * s2);
}

DEFINED_GROUP_CLONES void TwoToneValues(const TWO_TONE& tones, ULONGLONG ullFirst, LONG* plValues,
                                        ULONG cFrames) {
  constexpr ULONG G = kDefinedGroup;
  ULONG i = 0;
  for (; i + G <= cFrames; i += G) {
    ULONGLONG aullPhases1[G], aullPhases2[G];
    double adSines1[G], adSines2[G];
    for (ULONG j = 0; j < G; ++j) {
      aullPhases1[j] = (ullFirst + i + j) * tones.ullStep1;
      aullPhases2[j] = (ullFirst + i + j) * tones.ullStep2;
    }
    DefinedSines(aullPhases1, adSines1);
    DefinedSines(aullPhases2, adSines2);
    // The same sum as in TwoToneValue, so a frame's value should not depend on whether it falls in
    // a group or in the rest.
    const double a1 = tones.dAmplitude1, a2 = tones.dAmplitude2;
    LONG* const plGroup = plValues + i;
    for (ULONG j = 0; j < G; ++j) plGroup[j] = SampleOf(a1 * adSines1[j] + a2 * adSines2[j]);
  }
  for (; i < cFrames; ++i) plValues[i] = TwoToneValue(tones, ullFirst + i);
}

ULONG TwoTonePeriodFrames(const TWO_TONE_PARAMETERS& parameters) {
  // At 44100 Hz the SMPTE pair repeats after 44100 / 20 = 2205 frames and the CCIF pair after
  // 44100 / 100 = 441.
  return parameters.ulRate / std::gcd(parameters.ulRate, ULONG{parameters.bSmpte ? 20U : 1000U});
}

SIGNAL_LEVELS TwoToneLevels(const TWO_TONE_PARAMETERS& parameters, ULONG cbSample) {
  std::vector<LONG> values(TwoTonePeriodFrames(parameters));
  TwoToneValues(TwoToneFor(parameters), 0, values.data(), static_cast<ULONG>(values.size()));
  return MeasuredLevels(values.data(), static_cast<ULONG>(values.size()), cbSample, false);
}
