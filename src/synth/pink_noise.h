// SPDX-License-Identifier: MIT
#pragma once
// Pink noise band-limited to 10 Hz - 22.4 kHz (or 22.4/48 of the rate, below
// that), periodic over 2^19 frames so that a loop of it has no seam. The
// white noise of one period (white_noise.h's generator, r / 2^31) is filtered
// in doubles: first-order sections, one pole per octave from 4 Hz up with a
// zero half an octave above each (pole and zero e^(-2 pi f / rate)), for
// -3 dB per octave, and a five-tap FIR that keeps that slope up to 20 kHz at
// the lower rates; then two second-order high-pass sections at 10 Hz and two
// low-pass ones at the top (fourth-order Butterworth each, the usual biquad
// from cos and sin of 2 pi f / rate). The filters run over the period twice,
// and the second pass is kept: its start follows on from its own end.
// Scaled to the RMS asked for (AES) and rounded, it is a table of values.
#include "platform/types.h"

inline constexpr ULONG kPinkPeriodFrames = 1u << 19;

// The period for a seed, rate and RMS level in 1/100 dBFS; computed when any
// of them changes. *pbClamped when its peak would pass full scale at that
// level, which is then lowered until it fits.
const LONG* PinkPeriod(ULONGLONG ullSeed, ULONG ulRate, LONG lRmsHundredths, bool* pbClamped);
