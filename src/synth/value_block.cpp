// SPDX-License-Identifier: MIT
#include "synth/value_block.h"

#include <cstdint>

#include "records/settings.h"
#include "synth/oscillator.h"
#include "synth/ramp_value.h"
#include "synth/sine_block.h"

// The triangle and the sawtooth are round((v / K) * A), K = 2^31 - 1, each
// step rounded to 64 bits. That is always the exact round(v * A / K), which is
// done here in integers:
// - the exact quotient v * A / K has the fraction r / K, r a whole number, and
//   K is odd, so it is never a tie and lies at least 1 / (2K) > 2^-32 from the
//   nearest n + 1/2;
// - v / K rounded is off by at most 2^-65 (2^-64 for v = -2^31, the only
//   quotient of magnitude 1 or more), times A < 2^31: below 2^-34 (2^-33);
// - the product, below 2^31 (at most 2^31 + 2^-33 for v = -2^31), rounded:
//   at most 2^-34 (2^-33);
// so the extended result is within 2^-33 (2^-32) of the exact quotient and
// never reaches the nearest boundary, which lies more than 2^-32 away.

namespace {

constexpr std::int64_t kFullScale = 2147483647;

// round(v * A / K) with no tie possible: floor((2vA + K) / 2K), shifted up by
// 2^31 quotients so the dividend is never negative (2vA >= -2^32 K) and stays
// below 2^64.
LONG RoundedRatio(LONG v, LONG lPeak) {
  const ULONGLONG ullDividend = static_cast<ULONGLONG>(2 * static_cast<std::int64_t>(v) * lPeak +
                                                       kFullScale) +
                                (static_cast<ULONGLONG>(kFullScale) << 32);
  return static_cast<LONG>(static_cast<std::int64_t>(ullDividend / (2 * kFullScale)) - (1LL << 31));
}

}  // namespace

ULONG ComputeValues(BYTE bWaveform, LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep,
                    LONG* plValues, ULONG cFrames) {
  ULONGLONG ullPhaseAt = ullStart;
  switch (bWaveform) {
    case kWaveSquare: {  // two values, taken from the reference
      const LONG lLow = ReferenceValue(kWaveSquare, 0, lPeak);
      const LONG lHigh = ReferenceValue(kWaveSquare, 1ULL << 63, lPeak);
      for (ULONG i = 0; i < cFrames; ++i, ullPhaseAt += ullStep) {
        plValues[i] = (ullPhaseAt >> 63) ? lHigh : lLow;
      }
      return 0;
    }
    case kWaveTriangle:
      for (ULONG i = 0; i < cFrames; ++i, ullPhaseAt += ullStep) {
        plValues[i] = RoundedRatio(TriangleRamp(ullPhaseAt), lPeak);
      }
      return 0;
    case kWaveSawtooth:
      for (ULONG i = 0; i < cFrames; ++i, ullPhaseAt += ullStep) {
        plValues[i] = RoundedRatio(SawtoothRamp(ullPhaseAt), lPeak);
      }
      return 0;
    default:
      return SineValues(WidestSineVectors(), lPeak, ullStart, ullStep, plValues, cFrames);
  }
}

void NextValues(LONG* plValues, ULONG cFrames) {
  if (cFrames == 0) return;
  if (const SignalPart* part = PlayingPart()) {
    part->Values(ullFrame, plValues, cFrames);
  } else {
    ComputeValues(Settings.bWaveform, lAmplitude, ullPhase, ullIncrement, plValues, cFrames);
  }
  ullPhase += ullIncrement * cFrames;
  ullFrame += cFrames;
  lSample = plValues[(cFrames - 1) * ValuesPerFrame()];
}
