// SPDX-License-Identifier: MIT
#pragma once
// The J-test: a tone at a quarter of the rate, sampled 45 degrees off its
// zero crossings (+L +L -L -L), and a square wave of the least significant
// bit of the sample width at a 192nd of the rate (one bit lower for the
// second 96 frames of each 192). L is A / sqrt 2 rounded to whole least
// significant bits, so every sample is exact at the width.
#include "platform/types.h"
#include "synth/signal_part.h"

// The frames after which it repeats.
inline constexpr ULONG kJtestPeriodFrames = 192;

struct JTEST {
  LONG lLevel;  // L
  LONG lBit;    // the width's least significant bit in a 32-bit value
};

struct JTEST_PARAMETERS {
  LONG lPeak;      // A, of the tone
  ULONG cbSample;  // bytes per sample, whose least significant bit the square moves
};

JTEST JtestFor(const JTEST_PARAMETERS& parameters);

LONG JtestValue(const JTEST& jtest, ULONGLONG ullFrame);

// The reference from its definition, the blocks copied from its period.
class Jtest final : public SignalPart {
 public:
  explicit Jtest(const JTEST_PARAMETERS& parameters);
  LONG Value(ULONGLONG ullFrame) const override { return JtestValue(jtest_, ullFrame); }
  void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const override {
    PeriodValues(alPeriod_, kJtestPeriodFrames, ullFirst, plValues, cFrames);
  }
  // Measured over the period.
  SIGNAL_LEVELS Levels() const;

 private:
  JTEST jtest_;
  LONG alPeriod_[kJtestPeriodFrames];
};

SIGNAL_LEVELS JtestLevels(const JTEST_PARAMETERS& parameters);
