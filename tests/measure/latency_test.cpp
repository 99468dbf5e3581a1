// SPDX-License-Identifier: MIT
// The lag of a noise burst in a capture that delays it, scales it, inverts
// it or adds noise to it; none when it cannot be there.
#include "measure/latency.h"

#include <gtest/gtest.h>

#include "test_signals.h"

namespace {

TEST(Latency, FindsTheLagOfAPlayedBurst) {
  std::vector<double> played(4800);
  AddNoise(played, 0.1, 3);
  for (double gain : {1.0, 0.01, -0.5}) {
    std::vector<double> captured(20000, 0.0);
    for (std::size_t n = 0; n < played.size(); ++n) captured[1234 + n] = gain * played[n];
    AddNoise(captured, 1e-4, 4);
    const std::optional<Latency> latency = MeasureLatency(played, captured, kRate);
    ASSERT_TRUE(latency.has_value());
    EXPECT_NEAR(latency->frames, 1234.0, 0.1) << gain;
    EXPECT_NEAR(latency->ms, 1234.0 / 48.0, 0.002);
    EXPECT_NEAR(latency->match, gain > 0 ? 1.0 : -1.0, 0.05) << gain;
  }
}

TEST(Latency, NoneWhenTheCaptureIsShorterOrSilent) {
  std::vector<double> played(100);
  AddNoise(played, 0.1);
  EXPECT_FALSE(MeasureLatency(played, std::vector<double>(99, 0.1), kRate).has_value());
  EXPECT_FALSE(MeasureLatency(played, std::vector<double>(1000, 0.0), kRate).has_value());
  EXPECT_FALSE(MeasureLatency(std::vector<double>(100, 0.0), played, kRate).has_value());
}

}  // namespace
