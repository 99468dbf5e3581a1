// SPDX-License-Identifier: MIT
// The fast lengths either side of a length, and the transform against its
// defining sum, forward and back, for an odd and an even length.
#include "numeric/real_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

// Checks the length helpers against a fixed table, then takes a short signal to its spectrum and
// back, comparing the spectrum with a directly computed sum and the result with the input.
TEST(RealFft, FastLengthsAreEvenProductsOfSmallPrimes) {
  struct Case {
    std::size_t length, at_least, at_most;
  };
  // Below 2 no fast length fits, so the lower answer is 0. 97 lies between 96 = 2^5 * 3 and 98 = 2
  // * 7^2; 1014 = 2 * 3 * 13^2 is passed over for 1008.
  for (Case c : {Case{0, 2, 0}, Case{1, 2, 0}, Case{2, 2, 2}, Case{3, 4, 2}, Case{11, 12, 10},
                 Case{48000, 48000, 48000}, Case{48001, 48020, 48000}, Case{97, 98, 96},
                 Case{1021, 1024, 1008}}) {
    EXPECT_EQ(FastLength(c.length), c.at_least) << c.length;
    EXPECT_EQ(FastLengthAtMost(c.length), c.at_most) << c.length;
  }
}

TEST(RealFft, TransformsAsTheSumDefinesAndBack) {
  for (std::size_t size : {15u, 24u}) {
    // Seven values are fewer than either size, so the transform must act as if zeros followed.
    const std::vector<double> values{0.5, -1.25, 3.0, 0.0, 2.0, -0.75, 1.0};
    const std::vector<std::complex<double>> spectrum = RealSpectrum(values, size);
    // 8 bins for 15, 13 for 24.
    ASSERT_EQ(spectrum.size(), size / 2 + 1);
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
      std::complex<double> sum = 0;
      for (std::size_t n = 0; n < values.size(); ++n)
        sum += values[n] * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * n) /
                                               static_cast<double>(size));
      EXPECT_NEAR(std::abs(spectrum[k] - sum), 0.0, 1e-12) << size << " bin " << k;
    }
    const std::vector<double> back = RealFromSpectrum(spectrum, size);
    ASSERT_EQ(back.size(), size);
    // The way back is unscaled: at size 15 the first value, 0.5, returns as 7.5.
    for (std::size_t n = 0; n < size; ++n)
      EXPECT_NEAR(back[n] / static_cast<double>(size), n < values.size() ? values[n] : 0.0, 1e-12);
  }
}

}  // namespace
