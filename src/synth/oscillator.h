// SPDX-License-Identifier: MIT
#pragma once
// Phase-accumulator tone oscillator: one signed 32-bit value per frame.
#include "platform/types.h"

extern ULONGLONG ullPhase;      // 2^64 is one cycle
extern ULONGLONG ullIncrement;  // phase advance per frame
extern LONG lAmplitude;         // peak value, 2147483647 at 0 dB
extern LONG lSample;            // the current frame's value

// Sets increment, starting phase and amplitude from Settings.
void SetUpOscillator();
// Computes lSample for the current phase.
void NextValue();
// Moves the phase on by one frame.
void Advance();

// The value of one frame straight from its definition, every step rounded to
// extended precision: the reference that every faster path must match bit for
// bit. NextValue is this at the oscillator's own phase.
LONG ReferenceValue(BYTE bWaveform, ULONGLONG ullPhaseAt, LONG lPeak);
// Its two steps for the sine: sin((pi * s) / 2147483647), the product with pi
// first, for the phase word read as signed; and the product with the peak,
// rounded to a sample.
long double ReferenceSine(ULONG ulWord);
LONG ReferenceSineSample(long double ldSine, LONG lPeak);
// Its two steps for the other shapes: v / 2147483647 for their ramp value
// (ramp_value.h), and the product with the peak, rounded to a sample.
long double ReferenceRamp(LONG v);
LONG ReferenceRampSample(long double ldRamp, LONG lPeak);
