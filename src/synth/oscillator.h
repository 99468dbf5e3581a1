// SPDX-License-Identifier: MIT
#pragma once
// Phase-accumulator tone oscillator: one signed 32-bit value per frame.
#include "platform/types.h"
#include "synth/exact_reference.h"
#include "synth/frame_size.h"
#include "synth/signal_part.h"

// Whether long double is the x87 extended format, whose operations are the
// definition's steps; elsewhere the reference is computed in integers.
#if __LDBL_MANT_DIG__ == 64 && (defined(__x86_64__) || defined(__i386__))
#define TONEGEN_X87_REFERENCE 1
#else
#define TONEGEN_X87_REFERENCE 0
#endif

extern ULONGLONG ullPhase;      // 2^64 is one cycle
extern ULONGLONG ullIncrement;  // phase advance per frame
extern LONG lAmplitude;         // peak value, 2147483647 at 0 dB
extern LONG lSample;            // the current frame's value (the first channel's)
// With a part that has a value for each channel: the current frame's values.
extern LONG alSamples[kMaxChannels];
extern ULONGLONG ullFrame;      // frames since the start, for the signals beyond /w

// The phase a waveform starts at.
ULONGLONG StartingPhase(BYTE bWaveform);

// Sets increment, starting phase and amplitude from Settings, and builds the
// part of the signal beyond /w when one plays (signal_table.h): the run's one
// set-up.
void SetUpOscillator();
// The part that makes the samples of the signal beyond /w; nullptr while a
// /w shape plays.
const SignalPart* PlayingPart();
// Values per frame: 1 for the /w shapes and the same value on every channel;
// else one for each channel of the frame (SignalPart::ValuesPerFrame).
ULONG ValuesPerFrame();
// Computes lSample, and alSamples for a part with values per channel, for
// the current frame.
void NextValue();
// Moves the phase on by one frame.
void Advance();

// The value of one frame straight from its definition, every step rounded to
// a 64-bit mantissa, ties to even: the reference that every faster path must
// match bit for bit. NextValue is this at the oscillator's own phase. With
// x87 it runs on the x87 unit, elsewhere on exact_reference.h: the same bits.
LONG ReferenceValue(BYTE bWaveform, ULONGLONG ullPhaseAt, LONG lPeak);
// Its level-free first step: for the sine sin((pi * s) / 2147483647), the
// product with pi first, for the phase word read as signed; for the other
// shapes v / 2147483647 for their ramp value (ramp_value.h).
ROUNDED64 ReferenceSine(ULONG ulWord);
ROUNDED64 ReferenceRamp(LONG v);
// Its second step: the product with the peak, rounded to a sample.
LONG ReferenceSample(const ROUNDED64& step, LONG lPeak);
