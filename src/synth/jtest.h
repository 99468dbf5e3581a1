// SPDX-License-Identifier: MIT
#pragma once
// Dunn's J-test: a tone at a quarter of the rate, sampled 45 degrees off its
// zero crossings (-L -L +L +L), with L exactly half of full scale (-3.01
// dBFS), and a square wave of the least significant bit of the sample width
// at a 192nd of the rate (one bit lower for the second 96 frames of each
// 192). At 16 bits: C000 C000 4000 4000, then BFFF BFFF 3FFF 3FFF, so that
// the one-bit step flips most of the bits at once. It has no level to set.
#include "platform/types.h"
#include "synth/signal_part.h"

// The frames after which it repeats.
inline constexpr ULONG kJtestPeriodFrames = 192;

// L, half of full scale in a 32-bit value.
inline constexpr LONG kJtestLevel = 0x40000000;

struct JTEST_PARAMETERS {
  ULONG cbSample;  // bytes per sample, whose least significant bit the square moves
};

// The value at a frame; lBit is the width's least significant bit in a 32-bit value.
LONG JtestValue(LONG lBit, ULONGLONG ullFrame);

// The reference from its definition, the blocks copied from its period.
class Jtest final : public SignalPart {
 public:
  explicit Jtest(const JTEST_PARAMETERS& parameters);
  LONG Value(ULONGLONG ullFrame) const override { return JtestValue(lBit_, ullFrame); }
  void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const override {
    PeriodValues(alPeriod_, kJtestPeriodFrames, ullFirst, plValues, cFrames);
  }
  // Measured over the period, at a sample width.
  SIGNAL_LEVELS Levels(ULONG cbSample) const;

 private:
  LONG lBit_;
  LONG alPeriod_[kJtestPeriodFrames];
};

SIGNAL_LEVELS JtestLevels(const JTEST_PARAMETERS& parameters, ULONG cbSample);
