// SPDX-License-Identifier: MIT
#include "synth/jtest.h"

// Adds a one-bit square wave to a four-frame tone; the constructor tabulates one period, which
// block copies and level measurement read.
LONG JtestValue(LONG lBit, ULONGLONG ullFrame) {
  const LONG lTone = (ullFrame & 2) == 0 ? -kJtestLevel : kJtestLevel;
  return ullFrame % kJtestPeriodFrames < kJtestPeriodFrames / 2 ? lTone : lTone - lBit;
}

// The bit is 0x10000 for 2-byte samples and 1 for 4-byte ones.
Jtest::Jtest(const JTEST_PARAMETERS& parameters)
    : lBit_(static_cast<LONG>(1L << (32 - 8 * static_cast<int>(parameters.cbSample)))) {
  for (ULONG n = 0; n < kJtestPeriodFrames; ++n) alPeriod_[n] = JtestValue(lBit_, n);
}

SIGNAL_LEVELS Jtest::Levels(ULONG cbSample) const {
  return MeasuredLevels(alPeriod_, kJtestPeriodFrames, cbSample, false);
}

SIGNAL_LEVELS JtestLevels(const JTEST_PARAMETERS& parameters, ULONG cbSample) {
  return Jtest(parameters).Levels(cbSample);
}
