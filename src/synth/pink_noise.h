// SPDX-License-Identifier: MIT
#pragma once
// Pink noise band-limited to 10 Hz - 22.4 kHz (or up to half the rate, below
// 44.8 kHz), periodic so that a loop of it has no seam. One period is made
// from its FFT lines (line_synthesis.h): every line from 10 Hz to 22.4 kHz
// has magnitude 1 / sqrt(f), power falling 3.01 dB per octave, so that each
// band of the period holds the power of the line, and a phase from the seed
// (white_noise.h's generator for the line's number); the others are 0. The
// sum of that many lines in random phases spreads like Gaussian noise.
// Scaled to the RMS asked for (AES) and rounded, it is a table of values.
//
// --signal=pink takes the smallest power of two of at least 10.92 s (2^19
// frames at 48 kHz), up to 2^20 frames (5.46 s at 192 kHz): with every line
// on the line, that is enough lines in the lowest third-octave band for it to
// hold within 0.1 dB, and a longer period costs more to make than it gains;
// --signal=pink-pn takes the period given, for FFT analysers that measure a
// response with one FFT of that length, without averaging.
//
// Decorrelated, each channel has a period of its own: the same magnitudes,
// its phases from its own seed (white_noise.h's ChannelSeed), each then
// turned by the quarter turn (0, 1, 2 or 3 of them) that keeps the channel's
// correlation with the channels before it smallest. The correlation of two
// channels over the period is the sum over the lines of magnitude^2 times
// the cosine of their phase difference, over the sum of magnitude^2; taking
// the lines from the strongest down, each line's turn is the one that
// leaves the sum of the squares of the running sums with every earlier
// channel lowest. Any phases keep each line on the slope and the period
// seamless; the running sums end far below 0.05 of the whole (independent
// phases alone spread by about 0.12 over 4096 frames).
#include <memory>
#include <vector>

#include "platform/types.h"
#include "synth/signal_part.h"

struct PINK_NOISE_PARAMETERS {
  ULONGLONG ullSeed;
  ULONG ulRate;
  LONG lRmsHundredths;   // its RMS level in 1/100 dBFS (AES)
  ULONG ulPeriodFrames;  // a power of two
  ULONG cStreams = 1;    // 1: the same noise on every channel; else a period per channel
};

// --signal=pink's period at a rate: the smallest power of two of at least
// rate * 2^19 / 48000 frames, at most kPinkLongestPeriod.
inline constexpr ULONG kPinkLongestPeriod = 1u << 20;
ULONG PinkPeriodFrames(ULONG ulRate);

// One period of values, cStreams a frame; bClamped when its peak would pass
// full scale at the level asked for, which is then lowered until it fits
// (every channel by the same factor).
struct PINK_PERIOD {
  std::vector<LONG> values;
  ULONG cStreams;
  bool bClamped;
};

// The period for the parameters: computed once for the last parameters asked
// for, so that the levels and the run that follows share it.
std::shared_ptr<const PINK_PERIOD> PinkPeriod(const PINK_NOISE_PARAMETERS& parameters);

class PinkNoise final : public SignalPart {
 public:
  explicit PinkNoise(const PINK_NOISE_PARAMETERS& parameters)
      : period_(PinkPeriod(parameters)) {}
  LONG Value(ULONGLONG ullFrame) const override { return ChannelValue(ullFrame, 0); }
  LONG ChannelValue(ULONGLONG ullFrame, ULONG ulChannel) const override;
  ULONG ValuesPerFrame() const override { return period_->cStreams; }
  void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const override;

 private:
  std::shared_ptr<const PINK_PERIOD> period_;
};

// Measured over the period, every channel, at a sample width.
SIGNAL_LEVELS PinkNoiseLevels(const PINK_NOISE_PARAMETERS& parameters, ULONG cbSample);
