// SPDX-License-Identifier: MIT
#pragma once
// White noise: each frame a uniform value in [-A, A), from 32 bits of a
// counter-based generator (SplitMix64 of the seed and the frame's number), so
// any frame is computed on its own.
#include "platform/types.h"
#include "synth/signal_part.h"

// The generator's 64 bits for frame n: SplitMix64's (n + 1)th output from
// the seed.
ULONGLONG NoiseBits(ULONGLONG ullSeed, ULONGLONG ullFrame);

// floor(r * A / 2^31), r the top 32 bits of NoiseBits read as signed.
LONG WhiteValue(ULONGLONG ullSeed, LONG lPeak, ULONGLONG ullFrame);

// The same for cFrames frames from ullFirst on, as vectors.
void WhiteValues(ULONGLONG ullSeed, LONG lPeak, ULONGLONG ullFirst, LONG* plValues, ULONG cFrames);

// The peak A for an RMS level in 1/100 dBFS (AES): full scale times
// 10^(dB/20) times sqrt(3/2), rounded; *pbClamped when it passes full scale.
LONG WhitePeakFor(LONG lRmsHundredths, bool* pbClamped);

struct WHITE_NOISE_PARAMETERS {
  ULONGLONG ullSeed;
  LONG lRmsHundredths;  // its RMS level in 1/100 dBFS (AES)
};

class WhiteNoise final : public SignalPart {
 public:
  explicit WhiteNoise(const WHITE_NOISE_PARAMETERS& parameters);
  LONG Value(ULONGLONG ullFrame) const override;
  void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const override;

 private:
  ULONGLONG ullSeed_;
  LONG lPeak_;
};

// Uniform over [-A, A): its RMS A / sqrt 3.
SIGNAL_LEVELS WhiteNoiseLevels(const WHITE_NOISE_PARAMETERS& parameters);
