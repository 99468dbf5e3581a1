// SPDX-License-Identifier: MIT
#include "synth/pink_noise.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "synth/defined_math.h"
#include "synth/line_synthesis.h"
#include "synth/white_noise.h"

namespace {

constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr ULONGLONG kLowestHz = 10;
constexpr ULONGLONG kHighestHz = 22400;

PINK_PERIOD Compute(const PINK_NOISE_PARAMETERS& parameters) {
  const ULONG cFrames = parameters.ulPeriodFrames;
  const ULONGLONG ullRate = parameters.ulRate;
  // Line k is at k rate / cFrames Hz: the first at or above 10 Hz, the last
  // at or below 22.4 kHz and below half the rate.
  const ULONGLONG ullFirst = (kLowestHz * cFrames + ullRate - 1) / ullRate;
  const ULONGLONG ullLast = std::min<ULONGLONG>(kHighestHz * cFrames / ullRate, cFrames / 2 - 1);
  std::vector<SPECTRUM_LINE> lines(cFrames / 2, SPECTRUM_LINE{0, 0});
  for (ULONGLONG k = std::max<ULONGLONG>(ullFirst, 1); k <= ullLast; ++k) {
    lines[k] = {1.0 / std::sqrt(static_cast<double>(k)), NoiseBits(parameters.ullSeed, k)};
  }
  const std::vector<double> signal = SignalOfLines(lines, cFrames);
  double dSquares = 0, dHighest = 0;
  for (double y : signal) {
    dSquares += y * y;
    dHighest = std::max(dHighest, std::fabs(y));
  }
  // The RMS asked for is full scale times 10^(dB/20), over sqrt 2 (AES).
  const double dRms = std::sqrt(dSquares / cFrames);
  double dScale = ((kFullScaleValue * DecibelRatio(parameters.lRmsHundredths)) * kSqrtHalf) / dRms;
  PINK_PERIOD period{std::vector<LONG>(cFrames), dHighest * dScale > kFullScaleValue};
  if (period.bClamped) dScale = kFullScaleValue / dHighest;
  for (ULONG n = 0; n < cFrames; ++n) period.values[n] = SampleOf(signal[n] * dScale);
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
      cached.ulPeriodFrames != parameters.ulPeriodFrames) {
    Cache = {parameters, std::make_shared<const PINK_PERIOD>(Compute(parameters))};
  }
  return Cache.period;
}

LONG PinkNoise::Value(ULONGLONG ullFrame) const {
  return period_->values[ullFrame % period_->values.size()];
}

void PinkNoise::Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const {
  const std::vector<LONG>& values = period_->values;
  PeriodValues(values.data(), static_cast<ULONG>(values.size()), ullFirst, plValues, cFrames);
}

SIGNAL_LEVELS PinkNoiseLevels(const PINK_NOISE_PARAMETERS& parameters) {
  const std::shared_ptr<const PINK_PERIOD> period = PinkPeriod(parameters);
  return MeasuredLevels(period->values.data(), static_cast<ULONG>(period->values.size()),
                        period->bClamped);
}
