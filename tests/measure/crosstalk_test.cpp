// SPDX-License-Identifier: MIT
// Crosstalk of a known level, down to -120 dB and far below the other channel's
// noise, at the three frequencies it is measured at.
#include "measure/crosstalk.h"

#include <gtest/gtest.h>

#include "test_signals.h"

namespace {

TEST(Crosstalk, ReadsAKnownLeakBelowTheOtherChannelsNoise) {
  for (double frequency : {100.0, 1000.0, 10000.0}) {
    for (double leak_db : {-40.0, -100.0, -120.0}) {
      const std::vector<double> driven = Sines(48000, {{frequency, 0.5}});
      std::vector<double> other = Sines(48000, {{frequency, 0.5 * std::pow(10.0, leak_db / 20), 1.0}});
      AddNoise(other, 1e-7);  // -137 dBFS over the whole band, a 24-bit floor
      const Crosstalk crosstalk = MeasureCrosstalk(driven, other, kRate, frequency);
      EXPECT_NEAR(crosstalk.driven_dbfs, DbfsOfPeak(0.5), 0.001);
      EXPECT_NEAR(crosstalk.crosstalk_db, leak_db, 0.1) << frequency << " Hz, " << leak_db << " dB";
      EXPECT_NEAR(crosstalk.other_dbfs, DbfsOfPeak(0.5) + leak_db, 0.1);
    }
  }
}

TEST(Crosstalk, ReadsTheOtherChannelAtTheDrivenChannelsFrequency) {
  // A louder tone 30 Hz away on the other channel is not the crosstalk.
  const std::vector<double> driven = Sines(48000, {{1000.0, 0.5}});
  const std::vector<double> other = Sines(48000, {{1000.0, 5e-6}, {1030.0, 0.1}});
  EXPECT_NEAR(MeasureCrosstalk(driven, other, kRate, 1000.0).crosstalk_db, -100.0, 0.01);
}

}  // namespace
