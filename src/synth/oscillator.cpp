// SPDX-License-Identifier: MIT
#include "synth/oscillator.h"

#include <bit>
#include <cmath>
#include <limits>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/ramp_value.h"
#include "synth/signal_source.h"

// Keeps the running phase, frame count and current value in globals and computes each value
// through the reference path or, when a signal plays, through signal_source. SetUpOscillator has
// to run first; after that a frame is made by NextValue, which fills lSample, and left behind by
// Advance. ReferenceValue uses none of these globals, so it can be asked for the value at any
// phase.
ULONGLONG ullPhase = 0;
ULONGLONG ullIncrement = 0;
LONG lAmplitude = 0;
LONG lSample = 0;
ULONGLONG ullFrame = 0;

const RunState kOscillatorState{ullPhase, ullIncrement, lAmplitude, lSample, ullFrame};

namespace {

// 10^(-1/20) to 13 places, as this exact double.
constexpr double kFactorPerDecibel = std::bit_cast<double>(0x3FEC8520AFFA08B0ULL);

// round(F^a * 2147483647) with F^a by square-and-multiply, lowest bit first.
LONG AmplitudeFor(ULONG ulAttenuation) {
  double dResult = 1.0;
  double dBase = kFactorPerDecibel;
  do {
    // For 6 dB (binary 110) the result skips F, then takes F^2 and F^4. At 0 the loop runs once
    // and leaves exactly 1.0, so the peak is 2147483647, the largest LONG.
    if (ulAttenuation & 1) dResult *= dBase;
    dBase *= dBase;
    ulAttenuation >>= 1;
  } while (ulAttenuation != 0);
  return static_cast<LONG>(std::nearbyint(dResult * 2147483647.0));
}

// The triangle and sawtooth words both give a ramp value of 0, so these shapes start at zero and
// rise. The square's is the last word of its low half: frame 0 is lowest, and a step of one word
// up to half a cycle reaches the high half.
ULONG StartingPhaseWord(BYTE bWaveform) {
  switch (bWaveform) {
    case kWaveSquare: return 0x7FFFFFFF;
    case kWaveTriangle: return 0x40000000;
    case kWaveSawtooth: return 0x80000000;
    default: return 0;
  }
}

#if TONEGEN_X87_REFERENCE
static_assert(std::numeric_limits<long double>::digits == 64);

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kFullScale = 2147483647.0L;

// Exact both ways: the mantissas have 64 bits.
ROUNDED64 FromExtended(long double ld) {
  if (ld == 0) return {false, 0, 0};
  int e = 0;
  const long double ldFraction = std::frexp(std::fabs(ld), &e);
  // The fraction lies in [0.5, 1), so the mantissa's top bit is set: 1.0 becomes 2^63 with
  // exponent -63.
  return {ld < 0, e - 64, static_cast<ULONGLONG>(std::ldexp(ldFraction, 64))};
}

long double ToExtended(const ROUNDED64& r) {
  const long double ld = std::ldexp(static_cast<long double>(r.ullMantissa), r.iExponent);
  return r.bNegative ? -ld : ld;
}
#endif

}  // namespace

// As two 64-by-32-bit divisions; the frequency is below the rate, so the high
// word fits in 32 bits.
ULONGLONG PhaseIncrement(ULONG ulFrequency, ULONG ulRate) {
  const ULONGLONG ullHighDividend = static_cast<ULONGLONG>(ulFrequency) << 32;
  const ULONGLONG ullHigh = ullHighDividend / ulRate;
  const ULONGLONG ullRemainder = ullHighDividend % ulRate;
  // The remainder is below ulRate, so the shift cannot overflow. 12000 Hz at 48000 gives a high
  // word of 0x40000000 and a low word of 0, a quarter cycle per frame.
  const ULONGLONG ullLow = (ullRemainder << 32) / ulRate;
  return (ullHigh << 32) | ullLow;
}

void SetUpOscillator() {
  ullIncrement = PhaseIncrement(Settings.ulFrequency, Settings.ulSamplesPerSec);
  ullPhase = static_cast<ULONGLONG>(StartingPhaseWord(Settings.bWaveform)) << 32;
  lAmplitude = AmplitudeFor(Settings.bAttenuation);
  ullFrame = 0;
  // This comes last because SetUpSignal reads lAmplitude as its peak.
  if (SignalPlays()) SetUpSignal();
}

#if TONEGEN_X87_REFERENCE
ROUNDED64 ReferenceSine(ULONG ulWord) {
  // The product with pi first, then the division.
  const long double ldAngle = kPi * static_cast<LONG>(ulWord) / kFullScale;
  return FromExtended(std::sin(ldAngle));
}

ROUNDED64 ReferenceRamp(LONG v) { return FromExtended(static_cast<long double>(v) / kFullScale); }

LONG ReferenceSample(const ROUNDED64& step, LONG lPeak) {
  return static_cast<LONG>(std::lrint(ToExtended(step) * lPeak));
}
#else
ROUNDED64 ReferenceSine(ULONG ulWord) { return ExactSine(ulWord); }
ROUNDED64 ReferenceRamp(LONG v) { return ExactRatio(v); }
LONG ReferenceSample(const ROUNDED64& step, LONG lPeak) { return ExactSample(step, lPeak); }
#endif

LONG ReferenceValue(BYTE bWaveform, ULONGLONG ullPhaseAt, LONG lPeak) {
  switch (bWaveform) {
    case kWaveSquare: return ReferenceSample(ReferenceRamp(SquareRamp(ullPhaseAt)), lPeak);
    case kWaveTriangle: return ReferenceSample(ReferenceRamp(TriangleRamp(ullPhaseAt)), lPeak);
    case kWaveSawtooth: return ReferenceSample(ReferenceRamp(SawtoothRamp(ullPhaseAt)), lPeak);
    default: return ReferenceSample(ReferenceSine(static_cast<ULONG>(ullPhaseAt >> 32)), lPeak);
  }
}

void NextValue() {
  lSample = SignalPlays() ? SignalValue(ullFrame)
                          : ReferenceValue(Settings.bWaveform, ullPhase, lAmplitude);
}

void Advance() {
  // Unsigned wrap-around at 2^64 is one full cycle, so the phase needs no reduction. lSample keeps
  // the old frame's value until NextValue runs.
  ullPhase += ullIncrement;
  ++ullFrame;
}
