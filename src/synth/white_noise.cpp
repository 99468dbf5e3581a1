// SPDX-License-Identifier: MIT
#include "synth/white_noise.h"

#include <cmath>
#include <cstdint>

#include "synth/defined_math.h"

namespace {
constexpr double kSqrtThreeHalves = 0x1.3988e1409212ep+0;
constexpr double kSqrtTwo = 0x1.6a09e667f3bcdp+0;
}  // namespace

ULONGLONG NoiseBits(ULONGLONG ullSeed, ULONGLONG ullFrame) {
  ULONGLONG z = ullSeed + (ullFrame + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

LONG WhiteValue(ULONGLONG ullSeed, LONG lPeak, ULONGLONG ullFrame) {
  const auto r = static_cast<LONG>(static_cast<ULONG>(NoiseBits(ullSeed, ullFrame) >> 32));
  // Arithmetic shift: the floor, in [-A, A).
  return static_cast<LONG>((static_cast<std::int64_t>(r) * lPeak) >> 31);
}

DEFINED_AVX512_CLONES void WhiteValues(ULONGLONG ullSeed, LONG lPeak, ULONGLONG ullFirst,
                                       LONG* plValues, ULONG cFrames) {
  // Groups of a fixed size, which the compiler runs as vectors, then the rest.
  constexpr ULONG G = kDefinedGroup;
  ULONG i = 0;
  for (; i + G <= cFrames; i += G) {
    LONG* const plGroup = plValues + i;
    for (ULONG j = 0; j < G; ++j) plGroup[j] = WhiteValue(ullSeed, lPeak, ullFirst + i + j);
  }
  for (; i < cFrames; ++i) plValues[i] = WhiteValue(ullSeed, lPeak, ullFirst + i);
}

LONG WhitePeakFor(LONG lRmsHundredths, bool* pbClamped) {
  const double dPeak = (2147483647.0 * DecibelRatio(lRmsHundredths)) * kSqrtThreeHalves;
  *pbClamped = dPeak > 2147483647.0;
  return SampleOf(dPeak);
}

WhiteNoise::WhiteNoise(const WHITE_NOISE_PARAMETERS& parameters)
    : ullSeed_(parameters.ullSeed) {
  bool bClamped = false;
  lPeak_ = WhitePeakFor(parameters.lRmsHundredths, &bClamped);
}

LONG WhiteNoise::Value(ULONGLONG ullFrame) const { return WhiteValue(ullSeed_, lPeak_, ullFrame); }

void WhiteNoise::Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const {
  WhiteValues(ullSeed_, lPeak_, ullFirst, plValues, cFrames);
}

SIGNAL_LEVELS WhiteNoiseLevels(const WHITE_NOISE_PARAMETERS& parameters) {
  bool bClamped = false;
  const double dWhite = WhitePeakFor(parameters.lRmsHundredths, &bClamped) / kFullScaleValue;
  return {dWhite, dWhite * kSqrtTwo / std::sqrt(3.0), bClamped};
}
