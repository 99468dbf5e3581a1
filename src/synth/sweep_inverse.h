// SPDX-License-Identifier: MIT
#pragma once
// The inverse filter of a sweep, N values: the sweep backwards, frame m
// being the sweep's frame n = N - 1 - m, weighted by 4 |df/dn| / A, where
// f(n) is its frequency in cycles a frame (linear: a + 2 b n, so 8 |b|; the
// synchronised log sweep: k c e^(n c), so 4 |k| c^2 e^(n c)) and A its peak
// as a fraction of full scale (2^31). That is the analytic inverse, by the
// stationary phase: the sweep's spectrum at f has the magnitude
// 1 / (2 sqrt |df/dn|), the weight makes the product 1, and the backwards
// phase cancels the sweep's. So the sweep as recorded, convolved with the
// inverse, is a unit impulse at index N - 1 between f1 and f2 (outside them,
// and in the last 1/24 octave where the sweep fades, it falls): a system's
// response, read so, is in dB relative to the sweep's level, its delay d
// puts it at N - 1 + d, and with the log sweep harmonic h's response comes
// L ln h earlier, L = 1 / |c| frames.
#include "platform/types.h"
#include "synth/sweep.h"

// Values m to m + cValues - 1 of the inverse (m + cValues <= N).
void SweepInverseValues(const SWEEP& sweep, ULONGLONG m, float* pfValues, ULONG cValues);
