// SPDX-License-Identifier: MIT
#pragma once
// Pink noise band-limited to 10 Hz - 22.4 kHz (or 22.4/48 of the rate, below
// that), periodic over 2^19 frames so that a loop of it has no seam. The
// white noise of one period (white_noise.h's generator, r / 2^31) is filtered
// in doubles: first-order sections, one pole per octave from 4 Hz up with a
// zero half an octave above each (pole and zero e^(-2 pi f / rate)), for
// -3 dB per octave, and a five-tap FIR that keeps that slope up to 20 kHz at
// the lower rates; then two second-order high-pass sections at 10 Hz and two
// low-pass ones at the top (fourth-order Butterworth each, the usual biquad
// from cos and sin of 2 pi f / rate). The filters run over the period twice,
// and the second pass is kept: its start follows on from its own end.
// Scaled to the RMS asked for (AES) and rounded, it is a table of values.
#include <memory>
#include <vector>

#include "platform/types.h"
#include "synth/signal_part.h"

inline constexpr ULONG kPinkPeriodFrames = 1u << 19;

struct PINK_NOISE_PARAMETERS {
  ULONGLONG ullSeed;
  ULONG ulRate;
  LONG lRmsHundredths;  // its RMS level in 1/100 dBFS (AES)
};

// One period of values; bClamped when its peak would pass full scale at the
// level asked for, which is then lowered until it fits.
struct PINK_PERIOD {
  std::vector<LONG> values;
  bool bClamped;
};

// The period for the parameters: computed once for the last parameters asked
// for, so that the levels and the run that follows share it.
std::shared_ptr<const PINK_PERIOD> PinkPeriod(const PINK_NOISE_PARAMETERS& parameters);

class PinkNoise final : public SignalPart {
 public:
  explicit PinkNoise(const PINK_NOISE_PARAMETERS& parameters)
      : period_(PinkPeriod(parameters)) {}
  LONG Value(ULONGLONG ullFrame) const override;
  void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const override;

 private:
  std::shared_ptr<const PINK_PERIOD> period_;
};

// Measured over the period.
SIGNAL_LEVELS PinkNoiseLevels(const PINK_NOISE_PARAMETERS& parameters);
