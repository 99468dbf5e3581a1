// SPDX-License-Identifier: MIT
// The A-weighting against IEC 61672-1's table of nominal values, at the
// exact base-10 third-octave frequencies the table is computed at,
// 10 Hz to 20 kHz: each is the formula's value rounded to 0.1 dB.
#include "measure/a_weighting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// IEC 61672-1 (2013) table 3, the A-weighting in dB from 10 Hz (band -20
// relative to 1 kHz) to 20 kHz (band 13).
constexpr double kTable[] = {-70.4, -63.4, -56.7, -50.5, -44.7, -39.4, -34.6, -30.2, -26.2,
                             -22.5, -19.1, -16.1, -13.4, -10.9, -8.6,  -6.6,  -4.8,  -3.2,
                             -1.9,  -0.8,  0.0,   0.6,   1.0,   1.2,   1.3,   1.2,   1.0,
                             0.5,   -0.1,  -1.1,  -2.5,  -4.3,  -6.6,  -9.3};

TEST(AWeighting, MatchesTheStandardsTableToItsRounding) {
  for (int band = -20; band <= 13; ++band) {
    const double frequency = 1000.0 * std::pow(10.0, band / 10.0);
    const double nominal = kTable[band + 20];
    EXPECT_NEAR(AWeightingDb(frequency), nominal, 0.05) << frequency << " Hz";
    EXPECT_NEAR(10.0 * std::log10(AWeightingPowerGain(frequency)), nominal, 0.05) << frequency << " Hz";
  }
  EXPECT_DOUBLE_EQ(AWeightingDb(1000.0), 0.0);
}

}  // namespace
