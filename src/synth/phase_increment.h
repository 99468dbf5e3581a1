// SPDX-License-Identifier: MIT
#pragma once
// The phase step of a tone, 2^64 being one cycle.
#include "platform/types.h"

// Frequency * 2^64 / rate, truncated, as two 64-by-32-bit divisions; the
// frequency is below the rate, so the high word fits in 32 bits.
ULONGLONG PhaseIncrement(ULONG ulFrequency, ULONG ulRate);
