// SPDX-License-Identifier: MIT
// The J-test as it would come back: sampled by a clock with a sinusoidal
// jitter of known peak (sidebands pi f0 J below the tone), exactly (its own
// square-wave lines are no jitter), with a data-correlated line on top of
// one of them, and with a random phase wander that makes a skirt.
#include "measure/jitter.h"

#include <gtest/gtest.h>

#include <vector>

#include "test_signals.h"

namespace {

constexpr std::size_t kFrames = 96000;

// The J-test at `bits` bits: a quarter-rate sine of peak 1/sqrt 2 whose
// samples are +-1/2, less one least significant bit for the second half of
// each 192 frames. As it comes back, the sine is sampled jitter(n) seconds
// off frame n and the sum rounded to 24 bits, as by a capture.
std::vector<double> Jtest(int bits, double (*jitter_seconds)(std::size_t) = nullptr) {
  const double lsb = std::ldexp(1.0, 1 - bits), captured_lsb = std::ldexp(1.0, -23);
  std::vector<double> values(kFrames);
  for (std::size_t n = 0; n < kFrames; ++n) {
    const double t = static_cast<double>(n) / kRate + (jitter_seconds ? jitter_seconds(n) : 0.0);
    const double sine = std::sin(2 * std::numbers::pi * kRate / 4 * t + 5 * std::numbers::pi / 4) /
                        std::numbers::sqrt2;
    const double value = (jitter_seconds ? sine : std::round(sine / lsb) * lsb) - (n % 192 >= 96 ? lsb : 0.0);
    values[n] = jitter_seconds ? std::round(value / captured_lsb) * captured_lsb : value;
  }
  return values;
}

double SinusoidalJitter(std::size_t n) {
  return 200e-12 * std::sin(2 * std::numbers::pi * 3000 * static_cast<double>(n) / kRate);
}

TEST(Jitter, ASinusoidalJittersSidebandsGiveItsFrequencyAndPeak) {
  const std::vector<double> played = Jtest(16);
  std::vector<double> captured = Jtest(16, SinusoidalJitter);
  AddNoise(captured, 1e-7);
  const Jitter jitter = MeasureJitter(captured, played, kRate, 12000.0);
  EXPECT_NEAR(jitter.tone_hz, 12000.0, 0.001);
  EXPECT_NEAR(jitter.tone_dbfs, -3.0103, 0.001);
  ASSERT_TRUE(jitter.highest.has_value());
  EXPECT_NEAR(std::fabs(jitter.highest->offset_hz), 3000.0, 0.5);
  const double expected_dbc = 20 * std::log10(std::numbers::pi * 12000.0 * 200e-12);
  EXPECT_NEAR(jitter.highest->level_dbc, expected_dbc, 0.5);
  EXPECT_NEAR(jitter.highest->jitter_ps, 200.0, 10.0);
  // Both sidebands, equal; the rest (what the rounding to 24 bits made, at
  // multiples of rate / 192) far below them.
  std::vector<double> pair;
  for (const Sideband& sideband : jitter.sidebands) {
    if (std::fabs(std::fabs(sideband.offset_hz) - 3000.0) < 0.5)
      pair.push_back(sideband.level_dbc);
    else
      EXPECT_LT(sideband.level_dbc, expected_dbc - 30) << sideband.frequency_hz;
  }
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_NEAR(pair[0], pair[1], 0.2);
  EXPECT_LT(jitter.floor_dbc, expected_dbc - 20);
  EXPECT_EQ(jitter.skirt_spread_hz, 0.0);
}

TEST(Jitter, TheJtestsOwnLinesAreNotSidebands) {
  for (int bits : {16, 24}) {
    const std::vector<double> jtest = Jtest(bits);
    const Jitter jitter = MeasureJitter(jtest, jtest, kRate, 12000.0);
    EXPECT_TRUE(jitter.sidebands.empty()) << bits;
    EXPECT_FALSE(jitter.highest.has_value());
    // A quieter copy, as through a loop with gain, the same.
    std::vector<double> quieter = jtest;
    for (double& v : quieter) v *= 0.5;
    EXPECT_TRUE(MeasureJitter(quieter, jtest, kRate, 12000.0).sidebands.empty()) << bits;
  }
}

TEST(Jitter, ReadsALineThatTheDataMadeOnTopOfTheSquaresOwn) {
  // 750 Hz above the tone is the square's 51st harmonic, about -125 dB: of
  // a line 25 dB above it there, what is left is read (within 0.5 dB, as
  // the two add in phase or against it).
  const std::vector<double> played = Jtest(16);
  std::vector<double> captured = Sines(kFrames, {{12750.0, std::pow(10.0, -100.0 / 20) / std::numbers::sqrt2}});
  for (std::size_t n = 0; n < kFrames; ++n) captured[n] += played[n];
  const Jitter jitter = MeasureJitter(captured, played, kRate, 12000.0);
  ASSERT_TRUE(jitter.highest.has_value());
  EXPECT_NEAR(jitter.highest->frequency_hz, 12750.0, 0.5);
  EXPECT_NEAR(jitter.highest->level_dbc, -100.0, 0.5);
}

// A wander of the sampling time by the sum of sines at 1 to 200 Hz.
double Wander(std::size_t n) {
  double sum = 0;
  for (int f = 1; f <= 200; ++f)
    sum += std::sin(2 * std::numbers::pi * f * static_cast<double>(n) / kRate + f * f * 0.7);
  return 2e-10 * sum;
}

TEST(Jitter, ARandomWanderSpreadsIntoASkirt) {
  const Jitter jitter = MeasureJitter(Jtest(24, Wander), Jtest(24), kRate, 12000.0);
  EXPECT_NEAR(jitter.skirt_spread_hz, 200.0, 10.0);
  EXPECT_GT(jitter.skirt_dbc, -80.0);
}

}  // namespace
