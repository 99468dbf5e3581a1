// SPDX-License-Identifier: MIT
#include "synth/jtest.h"

#include <cmath>

namespace {
// Fixes the tone's level on the sample width's grid, then derives each value from its frame number
// alone.
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
}  // namespace

JTEST SetUpJtest(LONG lPeak, ULONG cbSample) {
  const int iShift = 32 - 8 * static_cast<int>(cbSample);
  // At 2 bytes and full scale, 23170.47 rounds to 23170, making lLevel 23170 * 65536.
  const double dBits = std::nearbyint(std::ldexp(lPeak * kSqrtHalf, -iShift));
  return {static_cast<LONG>(std::ldexp(dBits, iShift)), static_cast<LONG>(1L << iShift)};
}

LONG JtestValue(const JTEST& jtest, ULONGLONG ullFrame) {
  const LONG lTone = (ullFrame & 2) == 0 ? jtest.lLevel : -jtest.lLevel;
  return ullFrame % kJtestPeriodFrames < kJtestPeriodFrames / 2 ? lTone : lTone - jtest.lBit;
}
