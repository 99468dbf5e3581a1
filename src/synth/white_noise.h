// SPDX-License-Identifier: MIT
#pragma once
// White noise: each frame a uniform value in [-A, A), from 32 bits of a
// counter-based generator (SplitMix64 of the seed and the frame's number), so
// any frame is computed on its own. Every channel plays the same noise, or,
// decorrelated, each channel its own stream from a seed of its own.
#include "platform/types.h"
#include "synth/frame_size.h"
#include "synth/signal_part.h"

// The generator's 64 bits for frame n: SplitMix64's (n + 1)th output from
// the seed.
ULONGLONG NoiseBits(ULONGLONG ullSeed, ULONGLONG ullFrame);

// The seed of channel c's own stream (c from 0): the seed itself for the
// first channel, which so plays what every channel plays otherwise; for the
// others the generator's bits for frame 2^64 - c, far from any frame played.
ULONGLONG ChannelSeed(ULONGLONG ullSeed, ULONG ulChannel);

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
  ULONG cStreams = 1;   // 1: the same noise on every channel; else one stream per channel
};

class WhiteNoise final : public SignalPart {
 public:
  explicit WhiteNoise(const WHITE_NOISE_PARAMETERS& parameters);
  LONG Value(ULONGLONG ullFrame) const override;
  LONG ChannelValue(ULONGLONG ullFrame, ULONG ulChannel) const override;
  ULONG ValuesPerFrame() const override { return cStreams_; }
  void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const override;

 private:
  ULONGLONG aullSeeds_[kMaxChannels];
  ULONG cStreams_;
  LONG lPeak_;
};

// White noise has no period: its levels are measured over its first
// kWhiteMeasuredFrames frames, every stream, at a sample width (uniform over
// [-A, A), the RMS is near A / sqrt 3 and the peak near A).
inline constexpr ULONG kWhiteMeasuredFrames = 1u << 20;
SIGNAL_LEVELS WhiteNoiseLevels(const WHITE_NOISE_PARAMETERS& parameters, ULONG cbSample);
