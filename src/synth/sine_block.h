#pragma once
// Sine samples for many frames at once, bit-identical to ReferenceValue.
#include "platform/types.h"

// Sine samples of cFrames frames at peak lPeak, the first at phase ullStart
// and each next one ullStep further on. Returns how many of them had to be
// recomputed in extended precision.
ULONG SineValues(LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep, LONG* plValues,
                 ULONG cFrames);
