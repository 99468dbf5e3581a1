// SPDX-License-Identifier: MIT
#include "synth/oscillator.h"

#include <bit>
#include <cmath>
#include <limits>

#include "control/settings.h"
#include "synth/ramp_value.h"

// Every step of a value is rounded to a 64-bit mantissa; a double-precision
// build would give other samples for rare phase words, so refuse to build one.
static_assert(std::numeric_limits<long double>::digits == 64,
              "tonegen needs long double with a 64-bit mantissa (x87 extended precision); "
              "this target would compute different samples");

ULONGLONG ullPhase = 0;
ULONGLONG ullIncrement = 0;
LONG lAmplitude = 0;
LONG lSample = 0;

namespace {

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kFullScale = 2147483647.0L;
// 10^(-1/20) to 13 places, as this exact double.
constexpr double kFactorPerDecibel = std::bit_cast<double>(0x3FEC8520AFFA08B0ULL);

// Frequency * 2^64 / rate, as two 64-by-32-bit divisions; the frequency is
// below the rate, so the high word fits in 32 bits.
ULONGLONG PhaseIncrement(ULONG ulFrequency, ULONG ulRate) {
  const ULONGLONG ullHighDividend = static_cast<ULONGLONG>(ulFrequency) << 32;
  const ULONGLONG ullHigh = ullHighDividend / ulRate;
  const ULONGLONG ullRemainder = ullHighDividend % ulRate;
  const ULONGLONG ullLow = (ullRemainder << 32) / ulRate;
  return (ullHigh << 32) | ullLow;
}

// round(F^a * 2147483647) with F^a by square-and-multiply, lowest bit first.
LONG AmplitudeFor(ULONG ulAttenuation) {
  double dResult = 1.0;
  double dBase = kFactorPerDecibel;
  do {
    if (ulAttenuation & 1) dResult *= dBase;
    dBase *= dBase;
    ulAttenuation >>= 1;
  } while (ulAttenuation != 0);
  return static_cast<LONG>(std::nearbyint(dResult * 2147483647.0));
}

ULONG StartingPhaseWord(BYTE bWaveform) {
  switch (bWaveform) {
    case 2: return 0x7FFFFFFF;
    case 3: return 0x40000000;
    case 4: return 0x80000000;
    default: return 0;
  }
}

LONG RoundToSample(long double ldValue) { return static_cast<LONG>(std::lrint(ldValue)); }

}  // namespace

void SetUpOscillator() {
  ullIncrement = PhaseIncrement(Settings.ulFrequency, Settings.ulSamplesPerSec);
  ullPhase = static_cast<ULONGLONG>(StartingPhaseWord(Settings.bWaveform)) << 32;
  lAmplitude = AmplitudeFor(Settings.bAttenuation);
}

long double ReferenceSine(ULONG ulWord) {
  // The product with pi first, then the division.
  const long double ldAngle = kPi * static_cast<LONG>(ulWord) / kFullScale;
  return std::sin(ldAngle);
}

LONG ReferenceSineSample(long double ldSine, LONG lPeak) {
  return RoundToSample(static_cast<long double>(lPeak) * ldSine);
}

long double ReferenceRamp(LONG v) { return static_cast<long double>(v) / kFullScale; }

LONG ReferenceRampSample(long double ldRamp, LONG lPeak) { return RoundToSample(ldRamp * lPeak); }

LONG ReferenceValue(BYTE bWaveform, ULONGLONG ullPhaseAt, LONG lPeak) {
  switch (bWaveform) {
    case 2: return ReferenceRampSample(ReferenceRamp(SquareRamp(ullPhaseAt)), lPeak);
    case 3: return ReferenceRampSample(ReferenceRamp(TriangleRamp(ullPhaseAt)), lPeak);
    case 4: return ReferenceRampSample(ReferenceRamp(SawtoothRamp(ullPhaseAt)), lPeak);
    default: return ReferenceSineSample(ReferenceSine(static_cast<ULONG>(ullPhaseAt >> 32)), lPeak);
  }
}

void NextValue() { lSample = ReferenceValue(Settings.bWaveform, ullPhase, lAmplitude); }

void Advance() { ullPhase += ullIncrement; }
