// SPDX-License-Identifier: MIT
// A tone's level and frequency wherever it falls between bins, the loop's
// gain, clipping, and how much else came back with it.
#include "measure/tone_level.h"

#include <gtest/gtest.h>

#include "test_signals.h"

namespace {

TEST(ToneLevel, ReadsTheSameLevelAndFrequencyWhereverTheToneFallsBetweenBins) {
  // 48000 frames: 1 Hz bins, so these fall on a bin, a quarter and half-way.
  for (double frequency : {1000.0, 1000.25, 1000.5, 997.0, 61.3, 19999.7}) {
    const std::vector<double> tone = Sines(48000, {{frequency, 0.5, 0.3}});
    const ToneLevel level = MeasureToneLevel(tone, kRate, frequency, -3.0);
    EXPECT_NEAR(level.level_dbfs, DbfsOfPeak(0.5), 0.0005) << frequency;
    EXPECT_NEAR(level.gain_db, DbfsOfPeak(0.5) + 3.0, 0.0005) << frequency;
    EXPECT_NEAR(level.frequency_hz, frequency, 0.001) << frequency;
    EXPECT_EQ(level.clipped_samples, 0u);
    EXPECT_LT(level.rest_db, -150.0) << frequency;
  }
}

TEST(ToneLevel, FindsTheToneNearWhereItWasExpectedWhenTheClocksDiffer) {
  const std::vector<double> tone = Sines(48000, {{1000.0 * 1.0002, 0.25}});
  const ToneLevel level = MeasureToneLevel(tone, kRate, 1000.0, -12.0);
  EXPECT_NEAR(level.frequency_hz, 1000.2, 0.001);
  EXPECT_NEAR(level.level_dbfs, DbfsOfPeak(0.25), 0.0005);
}

TEST(ToneLevel, CountsTheSamplesAtFullScale) {
  std::vector<double> tone = Sines(4800, {{1000.0, 1.2}});
  for (double& v : tone) v = std::clamp(v, -1.0, 1.0);
  const ToneLevel level = MeasureToneLevel(tone, kRate, 1000.0, 0.0);
  EXPECT_EQ(level.peak, 1.0);
  // 1.2 sin x >= 1 for x within asin(1 / 1.2) of 90 degrees, 37 % of each
  // half period; 4800 frames of 48 frames a period hold 100 periods.
  const double share = 1.0 - 2.0 * std::asin(1.0 / 1.2) / std::numbers::pi;
  EXPECT_NEAR(static_cast<double>(level.clipped_samples), share * 4800, 2 * 100);
  // A tone just below full scale is not clipped.
  const ToneLevel clean = MeasureToneLevel(Sines(4800, {{1000.0, 0.999}}), kRate, 1000.0, 0.0);
  EXPECT_EQ(clean.clipped_samples, 0u);
}

TEST(ToneLevel, SaysWhenSomethingElseCameBack) {
  // Hum as loud as the tone: everything else is the hum's level.
  const std::vector<double> hum = Sines(48000, {{1000.0, 0.1}, {50.0, 0.1}});
  EXPECT_NEAR(MeasureToneLevel(hum, kRate, 1000.0, -20.0).rest_db, 0.0, 0.001);
  // Noise 40 dB below the tone's level over the whole band.
  std::vector<double> noisy = Sines(48000, {{1000.0, 0.1}});
  AddNoise(noisy, 0.1 / std::numbers::sqrt2 / 100.0);
  EXPECT_NEAR(MeasureToneLevel(noisy, kRate, 1000.0, -20.0).rest_db, -40.0, 0.1);
}

}  // namespace
