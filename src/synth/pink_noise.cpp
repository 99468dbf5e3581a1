// SPDX-License-Identifier: MIT
#include "synth/pink_noise.h"

#include <cmath>
#include <vector>

#include "synth/defined_math.h"
#include "synth/white_noise.h"

namespace {

constexpr double kTwoPi = 0x1.921fb54442d18p+2;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr double kSqrtTwo = 0x1.6a09e667f3bcdp+0;
// 1 / (2 Q) of a fourth-order Butterworth's two sections, Q = 0.5412 and 1.3066.
constexpr double kButterworthHalfInverseQ[] = {0x1.d906bcf328d46p-1, 0x1.87de2a6aea963p-2};
constexpr double kHighPassHz = 10.0;
constexpr double kLowPassHz = 22400.0;
constexpr double kFirstPoleHz = 4.0;

// y = x - zero x1 + pole y1.
struct FIRST_ORDER {
  double dZero, dPole;
  double x1 = 0, y1 = 0;
  double Run(double x) {
    const double y = (x - dZero * x1) + dPole * y1;
    x1 = x;
    y1 = y;
    return y;
  }
};

// The first-order sections rise above -3 dB per octave towards half the rate
// (a pole or zero at e^(-2 pi f / rate) follows its analogue only well below
// it): about 1 dB at 16 kHz of 48000 Hz. This symmetric FIR takes the rise
// off, y = (c0 x2 + c1 (x1 + x3)) + c2 (x + x4); its three taps, fitted once,
// hold the slope within 0.15 dB of the line up to 20 kHz at every rate from
// 44100 to 192000 Hz.
constexpr double kTopCorrection[] = {0.928, 0.043, -0.007};
struct TOP_CORRECTION {
  double x1 = 0, x2 = 0, x3 = 0, x4 = 0;
  double Run(double x) {
    const double y =
        (kTopCorrection[0] * x2 + kTopCorrection[1] * (x1 + x3)) + kTopCorrection[2] * (x + x4);
    x4 = x3;
    x3 = x2;
    x2 = x1;
    x1 = x;
    return y;
  }
};

// y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2, normalised by a0.
struct BIQUAD {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Run(double x) {
    const double y = (((b0 * x + b1 * x1) + b2 * x2) - a1 * y1) - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

double DecayAt(double dHz, double dRate) { return DefinedExp(-(kTwoPi * dHz) / dRate); }

BIQUAD Biquad(bool bLowPass, double dHz, double dRate, double dHalfInverseQ) {
  const ULONGLONG ullPhase = PhaseOfTurns(dHz / dRate);
  const double c = DefinedSine(ullPhase + (1ULL << 62));
  const double alpha = DefinedSine(ullPhase) * dHalfInverseQ;
  const double a0 = 1.0 + alpha;
  const double b1 = bLowPass ? 1.0 - c : -(1.0 + c);
  const double b0 = b1 * 0.5;
  const double b0Sign = bLowPass ? b0 : -b0;
  return {b0Sign / a0, b1 / a0, b0Sign / a0, (-2.0 * c) / a0, (1.0 - alpha) / a0};
}

PINK_PERIOD Compute(const PINK_NOISE_PARAMETERS& parameters) {
  const double dRate = parameters.ulRate;
  std::vector<FIRST_ORDER> sections;
  for (double dPole = kFirstPoleHz; dPole < dRate / 2; dPole = dPole * 2.0) {
    sections.push_back({DecayAt(dPole * kSqrtTwo, dRate), DecayAt(dPole, dRate)});
  }
  const double dTop = dRate < 48000.0 ? dRate * (kLowPassHz / 48000.0) : kLowPassHz;
  std::vector<BIQUAD> bands;
  for (double dHalfInverseQ : kButterworthHalfInverseQ) {
    bands.push_back(Biquad(false, kHighPassHz, dRate, dHalfInverseQ));
  }
  for (double dHalfInverseQ : kButterworthHalfInverseQ) {
    bands.push_back(Biquad(true, dTop, dRate, dHalfInverseQ));
  }
  TOP_CORRECTION correction;
  std::vector<double> filtered(kPinkPeriodFrames);
  for (int iPass = 0; iPass < 2; ++iPass) {
    for (ULONG n = 0; n < kPinkPeriodFrames; ++n) {
      const auto r = static_cast<LONG>(static_cast<ULONG>(NoiseBits(parameters.ullSeed, n) >> 32));
      double y = r * 0x1p-31;
      for (FIRST_ORDER& s : sections) y = s.Run(y);
      y = correction.Run(y);
      for (BIQUAD& b : bands) y = b.Run(y);
      filtered[n] = y;
    }
  }
  double dSquares = 0, dHighest = 0;
  for (double y : filtered) {
    dSquares += y * y;
    dHighest = std::fmax(dHighest, std::fabs(y));
  }
  // The RMS asked for is full scale times 10^(dB/20), over sqrt 2 (AES).
  const double dRms = std::sqrt(dSquares / kPinkPeriodFrames);
  double dScale = ((2147483647.0 * DecibelRatio(parameters.lRmsHundredths)) * kSqrtHalf) / dRms;
  PINK_PERIOD period{std::vector<LONG>(kPinkPeriodFrames), dHighest * dScale > 2147483647.0};
  if (period.bClamped) dScale = 2147483647.0 / dHighest;
  for (ULONG n = 0; n < kPinkPeriodFrames; ++n) period.values[n] = SampleOf(filtered[n] * dScale);
  return period;
}

// The last period computed and what it was computed for.
struct PINK_CACHE {
  PINK_NOISE_PARAMETERS parameters;
  std::shared_ptr<const PINK_PERIOD> period;
};

PINK_CACHE Cache;

}  // namespace

std::shared_ptr<const PINK_PERIOD> PinkPeriod(const PINK_NOISE_PARAMETERS& parameters) {
  const PINK_NOISE_PARAMETERS& cached = Cache.parameters;
  if (Cache.period == nullptr || cached.ullSeed != parameters.ullSeed ||
      cached.ulRate != parameters.ulRate || cached.lRmsHundredths != parameters.lRmsHundredths) {
    Cache = {parameters, std::make_shared<const PINK_PERIOD>(Compute(parameters))};
  }
  return Cache.period;
}

LONG PinkNoise::Value(ULONGLONG ullFrame) const {
  return period_->values[ullFrame % kPinkPeriodFrames];
}

void PinkNoise::Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const {
  PeriodValues(period_->values.data(), kPinkPeriodFrames, ullFirst, plValues, cFrames);
}

SIGNAL_LEVELS PinkNoiseLevels(const PINK_NOISE_PARAMETERS& parameters) {
  const std::shared_ptr<const PINK_PERIOD> period = PinkPeriod(parameters);
  return MeasuredLevels(period->values.data(), kPinkPeriodFrames, period->bClamped);
}
