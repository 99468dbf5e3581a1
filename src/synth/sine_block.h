// SPDX-License-Identifier: MIT
#pragma once
// Sine samples for many frames at once, bit-identical to ReferenceValue.
#include "platform/types.h"

// The vectors the estimates run on: two doubles (SSE2 on x86, NEON on 64-bit
// ARM, scalar code elsewhere) or four (AVX, x86 only). Both give the same bits.
enum class SINE_VECTORS { k128, kAvx };

// AVX where the processor offers it, else two-double vectors.
SINE_VECTORS WidestSineVectors();

// Sine samples of cFrames frames at peak lPeak, the first at phase ullStart
// and each next one ullStep further on. Returns how many of them had to be
// recomputed by the reference.
ULONG SineValues(SINE_VECTORS vectors, LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep,
                 LONG* plValues, ULONG cFrames);
