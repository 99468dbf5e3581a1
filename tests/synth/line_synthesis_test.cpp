// SPDX-License-Identifier: MIT
// The inverse FFT against the sum of its cosines, worked out one by one.
#include "synth/line_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(LineSynthesis, IsTheSumOfItsCosines) {
  for (const ULONG cFrames : {4u, 8u, 64u, 1024u}) {
    std::vector<SPECTRUM_LINE> lines(cFrames / 2);
    ULONGLONG ullState = 12345;
    for (SPECTRUM_LINE& line : lines) {
      // A 64-bit linear congruential step, wrapping modulo 2^64, so the lines are the same on each
      // run.
      ullState = ullState * 6364136223846793005ULL + 1442695040888963407ULL;
      // The state's top 24 bits over 2^24 put the magnitude in [0, 1); the product wraps into a
      // phase counted in 2^-64 turns.
      line = {static_cast<double>(ullState >> 40) / (1 << 24), ullState * 0x9E3779B97F4A7C15ULL};
    }
    const std::vector<double> signal = SignalOfLines(lines, cFrames, LineTurns(cFrames));
    ASSERT_EQ(signal.size(), cFrames);
    constexpr long double kTwoPi = 6.283185307179586476925286766559L;
    for (ULONG n = 0; n < cFrames; ++n) {
      long double ldSum = lines[0].dMagnitude * std::cos(kTwoPi * (lines[0].ullPhase * 0x1p-64L));
      for (ULONG k = 1; k < cFrames / 2; ++k) {
        const long double ldTurns =
            static_cast<long double>(k) * n / cFrames + lines[k].ullPhase * 0x1p-64L;
        ldSum += 2 * lines[k].dMagnitude * std::cos(kTwoPi * ldTurns);
      }
      ASSERT_NEAR(signal[n], static_cast<double>(ldSum), 1e-9) << cFrames << " frame " << n;
    }
  }
}

}  // namespace
