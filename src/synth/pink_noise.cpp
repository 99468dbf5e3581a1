// SPDX-License-Identifier: MIT
#include "synth/pink_noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "synth/defined_math.h"
#include "synth/frame_size.h"
#include "synth/line_synthesis.h"
#include "synth/white_noise.h"

namespace {

constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr ULONGLONG kLowestHz = 10;
constexpr ULONGLONG kHighestHz = 22400;

// The lines k from ullFirst to ullLast of one period.
struct LINE_RANGE {
  ULONGLONG ullFirst, ullLast;
};

// Channel c's phases: its seed's, each line turned by the quarter turns that
// keep its running correlation sums with the channels before it smallest
// (see pink_noise.h). earlier holds those channels' phases.
std::vector<ULONGLONG> ChannelPhases(ULONGLONG ullSeed, const LINE_RANGE& range, ULONG cLines,
                                     const std::vector<std::vector<ULONGLONG>>& earlier) {
  std::vector<ULONGLONG> phases(cLines, 0);
  for (ULONGLONG k = range.ullFirst; k <= range.ullLast; ++k) phases[k] = NoiseBits(ullSeed, k);
  const std::size_t cEarlier = earlier.size();
  if (cEarlier == 0) return phases;
  constexpr ULONG G = kDefinedGroup;
  double adSums[kMaxChannels] = {};
  std::vector<double> cosines(cEarlier * G), sines(cEarlier * G);
  ULONGLONG aullCosine[G], aullSine[G];
  for (ULONGLONG first = range.ullFirst; first <= range.ullLast; first += G) {
    const ULONG c = static_cast<ULONG>(std::min<ULONGLONG>(G, range.ullLast + 1 - first));
    // cos and sin of the phase difference with each earlier channel, a group of lines at a time.
    for (std::size_t d = 0; d < cEarlier; ++d) {
      for (ULONG j = 0; j < G; ++j) {
        aullSine[j] = j < c ? phases[first + j] - earlier[d][first + j] : 0;
        aullCosine[j] = aullSine[j] + (1ULL << 62);
      }
      DefinedSines(aullCosine, cosines.data() + d * G);
      DefinedSines(aullSine, sines.data() + d * G);
    }
    for (ULONG j = 0; j < c; ++j) {
      const double dWeight = 1.0 / static_cast<double>(first + j);  // magnitude^2
      // Each earlier channel's cross term for 0 to 3 quarter turns more: a
      // quarter turn takes cos to -sin, sin to cos.
      double adCrosses[kMaxChannels][4];
      double adCosts[4] = {};
      for (std::size_t d = 0; d < cEarlier; ++d) {
        const double x = cosines[d * G + j], y = sines[d * G + j];
        const double adCross[4] = {x, -y, -x, y};
        for (ULONG q = 0; q < 4; ++q) {
          adCrosses[d][q] = adCross[q];
          const double dSum = adSums[d] + dWeight * adCross[q];
          adCosts[q] += dSum * dSum;
        }
      }
      ULONG ulBest = 0;
      for (ULONG q = 1; q < 4; ++q) {
        if (adCosts[q] < adCosts[ulBest]) ulBest = q;
      }
      for (std::size_t d = 0; d < cEarlier; ++d) adSums[d] += dWeight * adCrosses[d][ulBest];
      phases[first + j] += ULONGLONG{ulBest} << 62;
    }
  }
  return phases;
}

PINK_PERIOD Compute(const PINK_NOISE_PARAMETERS& parameters) {
  const ULONG cFrames = parameters.ulPeriodFrames;
  const ULONGLONG ullRate = parameters.ulRate;
  const ULONG cStreams = parameters.cStreams;
  // Line k is at k rate / cFrames Hz: the first at or above 10 Hz, the last
  // at or below 22.4 kHz and below half the rate.
  const LINE_RANGE range{
      std::max<ULONGLONG>((kLowestHz * cFrames + ullRate - 1) / ullRate, 1),
      std::min<ULONGLONG>(kHighestHz * cFrames / ullRate, cFrames / 2 - 1)};
  std::vector<std::vector<ULONGLONG>> phases;
  for (ULONG s = 0; s < cStreams; ++s) {
    phases.push_back(
        ChannelPhases(ChannelSeed(parameters.ullSeed, s), range, cFrames / 2, phases));
  }
  // Every stream has the same magnitudes and twiddles; only the phases change.
  std::vector<SPECTRUM_LINE> lines(cFrames / 2, SPECTRUM_LINE{0, 0});
  for (ULONGLONG k = range.ullFirst; k <= range.ullLast; ++k) {
    lines[k].dMagnitude = 1.0 / std::sqrt(static_cast<double>(k));
  }
  const std::vector<double> turns = LineTurns(cFrames);
  const auto signalOf = [&](ULONG s) {
    for (ULONGLONG k = range.ullFirst; k <= range.ullLast; ++k) lines[k].ullPhase = phases[s][k];
    return SignalOfLines(lines, cFrames, turns);
  };
  PINK_PERIOD period{std::vector<LONG>(std::size_t{cFrames} * cStreams), cStreams, false};
  const auto put = [&](ULONG s, const std::vector<double>& signal, double dScale) {
    for (ULONG n = 0; n < cFrames; ++n) {
      period.values[std::size_t{n} * cStreams + s] = SampleOf(signal[n] * dScale);
    }
  };
  // Every stream at the first one's scale for the RMS asked for, unless a
  // peak would pass full scale: then all at the largest scale that fits them
  // all, made again (but the last, still at hand).
  double dScale = 0, dFit = 0;
  std::vector<double> signal;
  for (ULONG s = 0; s < cStreams; ++s) {
    signal = signalOf(s);
    double dSquares = 0, dHighest = 0;
    for (double y : signal) {
      dSquares += y * y;
      dHighest = std::max(dHighest, std::fabs(y));
    }
    // The RMS asked for is full scale times 10^(dB/20), over sqrt 2 (AES).
    const double dRms = std::sqrt(dSquares / cFrames);
    const double dAsked =
        ((kFullScaleValue * DecibelRatio(parameters.lRmsHundredths)) * kSqrtHalf) / dRms;
    if (s == 0) dScale = dAsked, dFit = kFullScaleValue / dHighest;
    dFit = std::min(dFit, kFullScaleValue / dHighest);
    period.bClamped = period.bClamped || dHighest * dAsked > kFullScaleValue;
    put(s, signal, dScale);
  }
  if (period.bClamped) {
    put(cStreams - 1, signal, dFit);
    for (ULONG s = 0; s + 1 < cStreams; ++s) put(s, signalOf(s), dFit);
  }
  return period;
}

// The last period computed and what it was computed for.
struct PINK_CACHE {
  PINK_NOISE_PARAMETERS parameters;
  std::shared_ptr<const PINK_PERIOD> period;
};

PINK_CACHE Cache;

}  // namespace

ULONG PinkPeriodFrames(ULONG ulRate) {
  ULONG cFrames = 1u << 12;
  while (cFrames < kPinkLongestPeriod &&
         static_cast<ULONGLONG>(cFrames) * 48000 < (static_cast<ULONGLONG>(ulRate) << 19)) {
    cFrames <<= 1;
  }
  return cFrames;
}

std::shared_ptr<const PINK_PERIOD> PinkPeriod(const PINK_NOISE_PARAMETERS& parameters) {
  const PINK_NOISE_PARAMETERS& cached = Cache.parameters;
  if (Cache.period == nullptr || cached.ullSeed != parameters.ullSeed ||
      cached.ulRate != parameters.ulRate || cached.lRmsHundredths != parameters.lRmsHundredths ||
      cached.ulPeriodFrames != parameters.ulPeriodFrames ||
      cached.cStreams != parameters.cStreams) {
    Cache = {parameters, std::make_shared<const PINK_PERIOD>(Compute(parameters))};
  }
  return Cache.period;
}

LONG PinkNoise::ChannelValue(ULONGLONG ullFrame, ULONG ulChannel) const {
  const ULONG cStreams = period_->cStreams;
  const std::size_t cFrames = period_->values.size() / cStreams;
  return period_->values[ullFrame % cFrames * cStreams + (cStreams == 1 ? 0 : ulChannel)];
}

void PinkNoise::Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const {
  const std::vector<LONG>& values = period_->values;
  const ULONG cStreams = period_->cStreams;
  PeriodValues(values.data(), static_cast<ULONG>(values.size() / cStreams), ullFirst, plValues,
               cFrames, cStreams);
}

SIGNAL_LEVELS PinkNoiseLevels(const PINK_NOISE_PARAMETERS& parameters, ULONG cbSample) {
  const std::shared_ptr<const PINK_PERIOD> period = PinkPeriod(parameters);
  return MeasuredLevels(period->values.data(), static_cast<ULONG>(period->values.size()),
                        cbSample, period->bClamped);
}
