// SPDX-License-Identifier: MIT
// The noise of white noise of a known RMS: unweighted over the band, and
// A-weighted by the IEC 61672-1 formula integrated over the band here,
// independently of the program's weighting; DC and hum below the band left
// out.
#include "measure/noise.h"

#include <gtest/gtest.h>

#include "test_signals.h"

namespace {

// The mean of the A-weighting's power gain over 20 Hz to 20 kHz, per hertz
// of 0 to 24 kHz: white noise's weighted power over its whole power.
double WeightedShareOfWhiteNoise() {
  const auto gain = [](double f) {
    const double f2 = f * f;
    const double r = 12194.0 * 12194.0 * f2 * f2 /
                     ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                      (f2 + 12194.0 * 12194.0));
    return r * r;
  };
  const double at_1khz = gain(1000.0);
  double sum = 0;
  for (double f = 20.0; f <= 20000.0; f += 0.5) sum += 0.5 * gain(f) / at_1khz;
  return sum / 24000.0;
}

TEST(Noise, ReadsWhiteNoiseOfAKnownLevelUnweightedAndAWeighted) {
  for (double rms : {1e-3, 1e-5, 3e-7}) {
    std::vector<double> noise(96000, 0.01);  // a DC offset far above the noise
    AddNoise(noise, rms);
    const NoiseLevel level = MeasureNoise(noise, kRate);
    EXPECT_NEAR(level.unweighted_dbfs, DbfsOfRms(rms) + 10 * std::log10(19980.0 / 24000.0), 0.1) << rms;
    EXPECT_NEAR(level.a_weighted_dbfs, DbfsOfRms(rms) + 10 * std::log10(WeightedShareOfWhiteNoise()), 0.1)
        << rms;
    EXPECT_EQ(level.band.to_hz, 20000.0);
    EXPECT_EQ(level.spectrum.frequency_hz.size(), level.spectrum.level_db.size());
  }
}

TEST(Noise, LeavesOutWhatLiesBelowTheBand) {
  std::vector<double> noise = Sines(96000, {{10.0, 0.1}});
  AddNoise(noise, 1e-5);
  EXPECT_NEAR(MeasureNoise(noise, kRate).unweighted_dbfs,
              DbfsOfRms(1e-5) + 10 * std::log10(19980.0 / 24000.0), 0.1);
  // A hum at 50 Hz is within the band and counts.
  std::vector<double> hum = Sines(96000, {{50.0, 1e-3}});
  AddNoise(hum, 1e-6);
  EXPECT_NEAR(MeasureNoise(hum, kRate).unweighted_dbfs, DbfsOfPeak(1e-3), 0.01);
}

TEST(Noise, TheBandEndsAtHalfTheRate) {
  std::vector<double> noise(32000);
  AddNoise(noise, 1e-4);
  const NoiseLevel level = MeasureNoise(noise, 32000.0);
  EXPECT_EQ(level.band.to_hz, 16000.0);
  EXPECT_NEAR(level.unweighted_dbfs, DbfsOfRms(1e-4) + 10 * std::log10(15980.0 / 16000.0), 0.15);
}

}  // namespace
