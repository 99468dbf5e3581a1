// SPDX-License-Identifier: MIT
#include "synth/oscillator.h"

#include <cmath>
#include <limits>
#include <memory>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/amplitude.h"
#include "synth/phase_increment.h"
#include "synth/ramp_value.h"
#include "synth/signal_table.h"

// Produces one value per frame from globals that the functions below share. SetUpOscillator must
// run first; then NextValue computes the current frame and Advance steps past it, so the first
// frame is at the starting phase. A part, when the signal's row makes one, is asked by frame
// number; otherwise the value comes from the phase.
ULONGLONG ullPhase = 0;
ULONGLONG ullIncrement = 0;
LONG lAmplitude = 0;
LONG lSample = 0;
LONG alSamples[kMaxChannels] = {};
ULONGLONG ullFrame = 0;

namespace {
std::unique_ptr<SignalPart> Part;
}  // namespace

const RunState kOscillatorState{ullPhase, ullIncrement, lAmplitude, lSample, alSamples, ullFrame,
                                Part};

// In fractions of a cycle: the triangle starts at a quarter, the sawtooth at a half, the square
// one step of the high word below a half.
ULONGLONG StartingPhase(BYTE bWaveform) {
  switch (bWaveform) {
    case kWaveSquare: return ULONGLONG{0x7FFFFFFF} << 32;
    case kWaveTriangle: return ULONGLONG{0x40000000} << 32;
    case kWaveSawtooth: return ULONGLONG{0x80000000} << 32;
    default: return 0;
  }
}

namespace {

#if TONEGEN_X87_REFERENCE
static_assert(std::numeric_limits<long double>::digits == 64);

constexpr long double kPi = 3.14159265358979323846264338327950288L;
constexpr long double kFullScale = 2147483647.0L;

// Exact both ways: the mantissas have 64 bits.
ROUNDED64 FromExtended(long double ld) {
  if (ld == 0) return {false, 0, 0};
  int e = 0;
  // The fraction is in [0.5, 1), so the mantissa's top bit is set: 1.0 gives 0.5 and e = 1, hence
  // 2^63 with exponent -63.
  const long double ldFraction = std::frexp(std::fabs(ld), &e);
  return {ld < 0, e - 64, static_cast<ULONGLONG>(std::ldexp(ldFraction, 64))};
}

long double ToExtended(const ROUNDED64& r) {
  const long double ld = std::ldexp(static_cast<long double>(r.ullMantissa), r.iExponent);
  return r.bNegative ? -ld : ld;
}
#endif

}  // namespace

void SetUpOscillator() {
  ullIncrement = PhaseIncrement(Settings.ulFrequency, Settings.ulSamplesPerSec);
  ullPhase = StartingPhase(Settings.bWaveform);
  lAmplitude = AmplitudeFor(Settings.bAttenuation);
  ullFrame = 0;
  const SIGNAL_ROW& row = PlayingSignal(Settings);
  // Assigning frees the former part, so a pointer from PlayingPart lasts only until the next
  // set-up.
  Part = row.Make != nullptr ? row.Make(Settings) : nullptr;
}

const SignalPart* PlayingPart() { return Part.get(); }

ULONG ValuesPerFrame() { return Part != nullptr ? Part->ValuesPerFrame() : 1; }

#if TONEGEN_X87_REFERENCE
ROUNDED64 ReferenceSine(ULONG ulWord) {
  // The product with pi first, then the division.
  const long double ldAngle = kPi * static_cast<LONG>(ulWord) / kFullScale;
  return FromExtended(std::sin(ldAngle));
}

ROUNDED64 ReferenceRamp(LONG v) { return FromExtended(static_cast<long double>(v) / kFullScale); }

LONG ReferenceSample(const ROUNDED64& step, LONG lPeak) {
  // The product is rounded to 64 bits first, then to a whole number in the current rounding mode.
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
  lSample = Part != nullptr ? Part->Value(ullFrame)
                            : ReferenceValue(Settings.bWaveform, ullPhase, lAmplitude);
  // More than one value implies a part. Otherwise alSamples keeps its old contents, so readers
  // must go by ValuesPerFrame.
  if (const ULONG cPerFrame = ValuesPerFrame(); cPerFrame > 1) {
    for (ULONG c = 0; c < cPerFrame; ++c) alSamples[c] = Part->ChannelValue(ullFrame, c);
  }
}

void Advance() {
  // Unsigned overflow is the wrap into the next cycle.
  ullPhase += ullIncrement;
  ++ullFrame;
}
