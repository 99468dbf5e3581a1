// SPDX-License-Identifier: MIT
#pragma once
// The signed value v that the square, triangle and sawtooth read off the
// phase: a word u of the phase with its top bit flipped (u - 2^31 read as
// signed). Their sample is round((v / 2147483647) * A).
#include "platform/types.h"

inline LONG RampValue(ULONG u) { return static_cast<LONG>(u ^ 0x80000000); }

// Lowest for the first half of the cycle, highest for the second.
inline LONG SquareRamp(ULONGLONG ullPhaseAt) {
  return RampValue((ullPhaseAt >> 63) ? 0xFFFFFFFF : 0);
}

// The phase word and the next bit, doubled: rising over the first half of
// the cycle, falling over the second.
inline LONG TriangleRamp(ULONGLONG ullPhaseAt) {
  const ULONG t = static_cast<ULONG>(ullPhaseAt >> 31);
  return RampValue((ullPhaseAt >> 63) ? ~t : t);
}

// The phase word: rising over the whole cycle.
inline LONG SawtoothRamp(ULONGLONG ullPhaseAt) {
  return RampValue(static_cast<ULONG>(ullPhaseAt >> 32));
}
