// SPDX-License-Identifier: MIT
#include "synth/white_noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "synth/defined_math.h"

namespace {
// A uniform value in [-A, A) has the RMS A / sqrt 3, and 0 dBFS (AES) is that of a full-scale
// sine, 1 / sqrt 2 of full scale; their ratio gives this factor.
constexpr double kSqrtThreeHalves = 0x1.3988e1409212ep+0;
}  // namespace

ULONGLONG NoiseBits(ULONGLONG ullSeed, ULONGLONG ullFrame) {
  // Multiplying by the frame's number goes straight to the state that stepping would reach, so no
  // state is kept between calls. All arithmetic here wraps modulo 2^64.
  ULONGLONG z = ullSeed + (ullFrame + 1) * 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

ULONGLONG ChannelSeed(ULONGLONG ullSeed, ULONG ulChannel) {
  // For channel 1 the frame is 2^64 - 1, whose + 1 in NoiseBits wraps to 0, so the seed itself is
  // what gets mixed.
  return ulChannel == 0 ? ullSeed : NoiseBits(ullSeed, 0 - ULONGLONG{ulChannel});
}

LONG WhiteValue(ULONGLONG ullSeed, LONG lPeak, ULONGLONG ullFrame) {
  // With A = 1000, the lowest r, -2^31, gives -1000 and the highest, 2^31 - 1, gives 999. The
  // product needs 64 bits.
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
  // The factor is about 1.76 dB, so levels above about -1.76 dBFS ask for a peak beyond full scale
  // and set the flag.
  const double dPeak = (2147483647.0 * DecibelRatio(lRmsHundredths)) * kSqrtThreeHalves;
  *pbClamped = dPeak > 2147483647.0;
  return SampleOf(dPeak);
}

WhiteNoise::WhiteNoise(const WHITE_NOISE_PARAMETERS& parameters)
    : aullSeeds_{}, cStreams_(parameters.cStreams) {
  // cStreams_ must not exceed kMaxChannels, the size of the seed array.
  for (ULONG c = 0; c < cStreams_; ++c) aullSeeds_[c] = ChannelSeed(parameters.ullSeed, c);
  bool bClamped = false;
  lPeak_ = WhitePeakFor(parameters.lRmsHundredths, &bClamped);
}

LONG WhiteNoise::Value(ULONGLONG ullFrame) const {
  return WhiteValue(aullSeeds_[0], lPeak_, ullFrame);
}

LONG WhiteNoise::ChannelValue(ULONGLONG ullFrame, ULONG ulChannel) const {
  // With a single stream only the first seed is set, so every channel reads that one.
  return WhiteValue(aullSeeds_[cStreams_ == 1 ? 0 : ulChannel], lPeak_, ullFrame);
}

void WhiteNoise::Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const {
  if (cStreams_ == 1) {
    WhiteValues(aullSeeds_[0], lPeak_, ullFirst, plValues, cFrames);
    return;
  }
  // Each stream a run at a time, as vectors, then put in its place in the frames.
  constexpr ULONG kRun = 256;
  LONG alStream[kRun];
  for (ULONG ulDone = 0; ulDone < cFrames; ulDone += kRun) {
    const ULONG c = std::min(kRun, cFrames - ulDone);
    // ulDone counts frames, and each frame holds cStreams_ values.
    LONG* const plFrames = plValues + ulDone * cStreams_;
    for (ULONG s = 0; s < cStreams_; ++s) {
      WhiteValues(aullSeeds_[s], lPeak_, ullFirst + ulDone, alStream, c);
      // With two streams, value 3 of stream 1 goes to index 3 * 2 + 1 = 7.
      for (ULONG i = 0; i < c; ++i) plFrames[i * cStreams_ + s] = alStream[i];
    }
  }
}

SIGNAL_LEVELS WhiteNoiseLevels(const WHITE_NOISE_PARAMETERS& parameters, ULONG cbSample) {
  bool bClamped = false;
  // Called only for the flag, which the WhiteNoise constructor works out but doesn't keep.
  WhitePeakFor(parameters.lRmsHundredths, &bClamped);
  const WhiteNoise noise(parameters);
  LevelMeter meter(cbSample);
  constexpr ULONG kRun = 4096;
  std::vector<LONG> values(kRun * parameters.cStreams);
  // kRun divides kWhiteMeasuredFrames exactly, into 256 runs, so full runs measure neither more
  // nor less than that.
  for (ULONG n = 0; n < kWhiteMeasuredFrames; n += kRun) {
    noise.Values(n, values.data(), kRun);
    meter.Add(values.data(), static_cast<ULONG>(values.size()));
  }
  return meter.Levels(bClamped);
}
