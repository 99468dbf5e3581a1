// SPDX-License-Identifier: MIT
// THD from harmonics of known levels down to -120 dB beside a -1 dBFS
// fundamental, harmonics beyond the band's edge left out, a polynomial's
// harmonics against their formula, THD+N and dynamic range from noise of a
// known level.
#include "measure/distortion.h"

#include <gtest/gtest.h>

#include "measure/dynamic_range.h"
#include "test_signals.h"

namespace {

constexpr double kPeak = 0.891250938;  // -1 dBFS

double Peak(double db_below) { return kPeak * std::pow(10.0, db_below / 20.0); }

TEST(Distortion, ReadsEachHarmonicAndTheirSumDownTo120DbBelow) {
  const std::vector<double> tone =
      Sines(48000, {{997.0, kPeak}, {2 * 997.0, Peak(-100), 1.0}, {3 * 997.0, Peak(-120), 2.0},
                    {5 * 997.0, Peak(-110), 0.5}});
  const Distortion d = MeasureDistortion(tone, kRate, 997.0);
  EXPECT_NEAR(d.fundamental_dbfs, -1.0, 0.0005);
  EXPECT_NEAR(d.fundamental_hz, 997.0, 0.0001);
  ASSERT_EQ(d.harmonics.size(), 9u);  // 2 to 10, all below 20 kHz
  EXPECT_NEAR(d.harmonics[0].level_db, -100.0, 0.01);
  EXPECT_NEAR(d.harmonics[1].level_db, -120.0, 0.01);
  EXPECT_NEAR(d.harmonics[3].level_db, -110.0, 0.01);
  EXPECT_NEAR(d.harmonics[3].level_dbfs, -111.0, 0.01);
  EXPECT_NEAR(d.harmonics[3].frequency_hz, 5 * 997.0, 0.001);
  EXPECT_LT(d.harmonics[2].level_db, -170.0);  // the 4th, absent
  const double thd = 1e-10 + 1e-12 + 1e-11;
  EXPECT_NEAR(d.thd_db, 10 * std::log10(thd), 0.01);
  EXPECT_NEAR(d.thd_percent, 100 * std::sqrt(thd), 1e-7);
  // Nothing but the harmonics: THD+N is THD.
  EXPECT_NEAR(d.thd_n_db, d.thd_db, 0.01);
}

TEST(Distortion, CountsOnlyTheHarmonicsWithinTheBand) {
  // At 3 kHz the 7th harmonic, 21 kHz, lies above the band: it counts in
  // neither THD nor THD+N.
  const std::vector<double> tone =
      Sines(48000, {{3000.0, kPeak}, {9000.0, Peak(-80)}, {21000.0, Peak(-40)}});
  const Distortion d = MeasureDistortion(tone, kRate, 3000.0);
  ASSERT_EQ(d.harmonics.size(), 5u);
  EXPECT_EQ(d.harmonics.back().order, 6);
  EXPECT_NEAR(d.thd_db, -80.0, 0.01);
  EXPECT_NEAR(d.thd_n_db, -80.0, 0.01);
  // At 32 kHz the band ends at 16 kHz: the 5th harmonic of 3 kHz is the last.
  const Distortion low_rate = MeasureDistortion(Sines(32000, {{3000.0, kPeak}}, 32000.0), 32000.0, 3000.0);
  EXPECT_EQ(low_rate.harmonics.back().order, 5);
}

TEST(Distortion, APolynomialsHarmonicsMatchTheirFormula) {
  // y = x + b x^2 + c x^3 of x = A sin: the 2nd harmonic's peak b A^2 / 2,
  // the 3rd's c A^3 / 4, the fundamental's A + 3 c A^3 / 4.
  const double a = 0.5, b = 1e-4, c = 3e-5;
  std::vector<double> y = Sines(48000, {{1000.0, a}});
  for (double& v : y) v = v + b * v * v + c * v * v * v;
  const Distortion d = MeasureDistortion(y, kRate, 1000.0);
  const double fundamental = a + 3 * c * a * a * a / 4;
  EXPECT_NEAR(d.harmonics[0].level_db, 20 * std::log10(b * a * a / 2 / fundamental), 0.01);
  EXPECT_NEAR(d.harmonics[1].level_db, 20 * std::log10(c * a * a * a / 4 / fundamental), 0.01);
}

TEST(Distortion, ThdPlusNoiseAndDynamicRangeReadNoiseOfAKnownLevel) {
  // White noise 100 dB below the tone's level over 0 to 24 kHz: 19980 Hz of
  // it lies within the band.
  const double noise_rms = kPeak / std::numbers::sqrt2 * 1e-5;
  std::vector<double> tone = Sines(48000, {{997.0, kPeak}});
  AddNoise(tone, noise_rms);
  const Distortion d = MeasureDistortion(tone, kRate, 997.0);
  const double in_band = 10 * std::log10(19980.0 / 24000.0);
  EXPECT_NEAR(d.thd_n_db, -100.0 + in_band, 0.1);
  EXPECT_NEAR(d.thd_n_percent, 100 * std::pow(10.0, (-100.0 + in_band) / 20), 0.0001);
  EXPECT_LT(d.thd_n_a_weighted_db, d.thd_n_db);

  // A -60 dBFS tone over noise at -150 dBFS/Hz: THD+N -90 dB + the band's
  // share, so a dynamic range 60 dB more.
  std::vector<double> quiet = Sines(96000, {{997.0, 1e-3}});
  AddNoise(quiet, 1e-3 / std::numbers::sqrt2 * std::pow(10.0, -30.0 / 20), 7);
  const DynamicRange range = MeasureDynamicRange(quiet, kRate);
  EXPECT_NEAR(range.tone_dbfs, -60.0, 0.01);
  EXPECT_NEAR(range.thd_n_db, -30.0 + in_band, 0.1);
  EXPECT_NEAR(range.dynamic_range_db, 90.0 - in_band, 0.1);
  EXPECT_GT(range.dynamic_range_a_weighted_db, range.dynamic_range_db);
}

}  // namespace
