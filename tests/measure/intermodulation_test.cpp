// SPDX-License-Identifier: MIT
// SMPTE and CCIF intermodulation of known products: an amplitude modulation
// of known depths (SMPTE's orders are its depths), and a polynomial whose
// products follow from trigonometry (CCIF).
#include <gtest/gtest.h>

#include "measure/ccif_imd.h"
#include "measure/smpte_imd.h"
#include "test_signals.h"

namespace {

TEST(SmpteImd, EachOrderIsItsModulationDepth) {
  // The high tone modulated by m2 cos(wl t) and m3 cos(2 wl t): each
  // sideband m / 2 of it.
  for (auto [m2, m3] : {std::pair{1e-2, 3e-3}, std::pair{1e-5, 1e-6}}) {
    const double low = 0.8 * 0.891, high = 0.2 * 0.891;
    std::vector<double> y(48000);
    for (std::size_t n = 0; n < y.size(); ++n) {
      const double t = static_cast<double>(n) / kRate, w = 2 * std::numbers::pi;
      y[n] = low * std::sin(w * 60 * t) +
             high * std::sin(w * 7000 * t) * (1 + m2 * std::cos(w * 60 * t) + m3 * std::cos(w * 120 * t));
    }
    const SmpteImd imd = MeasureSmpteImd(y, kRate);
    EXPECT_NEAR(imd.low_dbfs, DbfsOfPeak(low), 0.001);
    EXPECT_NEAR(imd.high_dbfs, DbfsOfPeak(high), 0.001);
    EXPECT_NEAR(imd.second_order_percent, 100 * m2, 100 * m2 * 0.01);
    EXPECT_NEAR(imd.third_order_percent, 100 * m3, 100 * m3 * 0.01);
    EXPECT_NEAR(imd.imd_percent, 100 * std::hypot(m2, m3), 100 * m2 * 0.01);
    EXPECT_NEAR(imd.imd_db, 20 * std::log10(std::hypot(m2, m3)), 0.1);
    ASSERT_EQ(imd.products.size(), 4u);
    EXPECT_DOUBLE_EQ(imd.products[0].frequency_hz, imd.high_hz - imd.low_hz);
    EXPECT_NEAR(imd.products[3].frequency_hz, 7120.0, 0.001);
    EXPECT_NEAR(imd.products[3].level_db, 20 * std::log10(m3 / 2), 0.1);
  }
}

TEST(CcifImd, ProductsOfAPolynomialMatchTheirFormula) {
  // y = x + b x^2 + c x^3, x = a sin(w1 t) + a sin(w2 t): the difference
  // tone b a^2, each third-order product 3 c a^3 / 4, the upper tone
  // a + 9 c a^3 / 4.
  const double a = 0.4, b = 1e-3, c = 1e-4;
  std::vector<double> y = Sines(48000, {{19000.0, a}, {20000.0, a}});
  for (double& v : y) v = v + b * v * v + c * v * v * v;
  const CcifImd imd = MeasureCcifImd(y, kRate);
  const double reference = 2 * (a + 9 * c * a * a * a / 4);
  EXPECT_NEAR(imd.difference.frequency_hz, 1000.0, 0.001);
  EXPECT_NEAR(imd.difference.level_db, 20 * std::log10(b * a * a / reference), 0.05);
  EXPECT_NEAR(imd.lower_third.frequency_hz, 18000.0, 0.001);
  EXPECT_NEAR(imd.lower_third.level_db, 20 * std::log10(3 * c * a * a * a / 4 / reference), 0.05);
  ASSERT_TRUE(imd.upper_third.has_value());
  EXPECT_NEAR(imd.upper_third->frequency_hz, 21000.0, 0.001);
  EXPECT_NEAR(imd.upper_third->level_db, imd.lower_third.level_db, 0.05);
  const double d2 = b * a * a / reference, d3 = 2 * 3 * c * a * a * a / 4 / reference;
  EXPECT_NEAR(imd.second_order_percent, 100 * d2, 100 * d2 * 0.01);
  EXPECT_NEAR(imd.third_order_percent, 100 * d3, 100 * d3 * 0.01);
  EXPECT_NEAR(imd.imd_percent, 100 * std::hypot(d2, d3), 100 * d2 * 0.01);
}

TEST(CcifImd, LeavesOutTheUpperProductAboveHalfTheRate) {
  // At 40 kHz, 21 kHz lies above the 20 kHz edge.
  const std::vector<double> y = Sines(40000, {{19000.0, 0.4}, {20000.0 - 25, 0.4}}, 40000.0);
  const CcifImd imd = MeasureCcifImd(y, 40000.0, 19000.0, 19975.0);
  EXPECT_FALSE(imd.upper_third.has_value());
}

}  // namespace
