// SPDX-License-Identifier: MIT
#pragma once
// Sine samples for many frames at once, bit-identical to ReferenceValue.
#include "platform/types.h"

// The vector instructions the estimates run on. Both give the same bits.
enum class SINE_VECTORS { kSse2, kAvx };

// AVX where the processor offers it, else SSE2 (which every x86-64 has).
SINE_VECTORS WidestSineVectors();

// Sine samples of cFrames frames at peak lPeak, the first at phase ullStart
// and each next one ullStep further on. Returns how many of them had to be
// recomputed in extended precision.
ULONG SineValues(SINE_VECTORS vectors, LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep,
                 LONG* plValues, ULONG cFrames);
