// SPDX-License-Identifier: MIT
#include "synth/jtest.h"

#include <cmath>

namespace {
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
}  // namespace

JTEST JtestFor(const JTEST_PARAMETERS& parameters) {
  const int iShift = 32 - 8 * static_cast<int>(parameters.cbSample);
  const double dBits = std::nearbyint(std::ldexp(parameters.lPeak * kSqrtHalf, -iShift));
  return {static_cast<LONG>(std::ldexp(dBits, iShift)), static_cast<LONG>(1L << iShift)};
}

LONG JtestValue(const JTEST& jtest, ULONGLONG ullFrame) {
  const LONG lTone = (ullFrame & 2) == 0 ? jtest.lLevel : -jtest.lLevel;
  return ullFrame % kJtestPeriodFrames < kJtestPeriodFrames / 2 ? lTone : lTone - jtest.lBit;
}

Jtest::Jtest(const JTEST_PARAMETERS& parameters) : jtest_(JtestFor(parameters)) {
  for (ULONG n = 0; n < kJtestPeriodFrames; ++n) alPeriod_[n] = JtestValue(jtest_, n);
}

SIGNAL_LEVELS Jtest::Levels() const { return MeasuredLevels(alPeriod_, kJtestPeriodFrames, false); }

SIGNAL_LEVELS JtestLevels(const JTEST_PARAMETERS& parameters) { return Jtest(parameters).Levels(); }
