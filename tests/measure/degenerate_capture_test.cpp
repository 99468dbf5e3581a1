// SPDX-License-Identifier: MIT
// Captures that hold nothing to measure (silence, a few frames, none) give
// figures that say so (-inf, or none) and never read outside what they are
// given; the address sanitizer's run of these tests is what shows the
// latter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "measure/ccif_imd.h"
#include "measure/crosstalk.h"
#include "measure/distortion.h"
#include "measure/frequency_response.h"
#include "measure/jitter.h"
#include "measure/noise.h"
#include "measure/smpte_imd.h"
#include "measure/tone_level.h"
#include "synth/sweep.h"
#include "test_signals.h"

namespace {

// Neither a number nor above -200 dB: nothing was measured.
bool NothingMeasured(double db) { return std::isnan(db) || db < -200; }

TEST(DegenerateCapture, SilenceAndStubsMeasureNothing) {
  const SWEEP sweep = SweepFor({false, 20, 20000, 1000, 48000, 1 << 30});
  for (std::size_t frames : {0u, 1u, 5u, 100u, 48000u}) {
    const std::vector<double> silence(frames, 0.0);
    EXPECT_TRUE(NothingMeasured(MeasureToneLevel(silence, kRate, 997, -1).level_dbfs)) << frames;
    EXPECT_TRUE(NothingMeasured(MeasureNoise(silence, kRate).unweighted_dbfs)) << frames;
    EXPECT_TRUE(NothingMeasured(MeasureDistortion(silence, kRate, 997).fundamental_dbfs)) << frames;
    EXPECT_TRUE(NothingMeasured(MeasureSmpteImd(silence, kRate).high_dbfs)) << frames;
    EXPECT_TRUE(NothingMeasured(MeasureCcifImd(silence, kRate).high_dbfs)) << frames;
    EXPECT_TRUE(NothingMeasured(MeasureCrosstalk(silence, silence, kRate, 1000).driven_dbfs)) << frames;
    EXPECT_TRUE(NothingMeasured(MeasureJitter(silence, silence, kRate, 12000).tone_dbfs)) << frames;
    const FrequencyResponse response = MeasureFrequencyResponse(silence, 0, sweep, kRate);
    EXPECT_TRUE(NothingMeasured(response.reference_gain_db)) << frames;
  }
}

TEST(DegenerateCapture, ASweepThatStopsHalfwayReadsNothingAfterIt) {
  const SWEEP sweep = SweepFor({false, 20, 20000, 1000, 48000, 1 << 30});
  std::vector<LONG> values(sweep.ullFrames);
  SweepValues(sweep, 0, values.data(), static_cast<ULONG>(values.size()));
  std::vector<double> half(values.size() / 2);
  for (std::size_t n = 0; n < half.size(); ++n) half[n] = values[n] / 2147483648.0;
  // The capture ends before the sweep does: there is no response to read.
  const FrequencyResponse response = MeasureFrequencyResponse(half, 0, sweep, kRate);
  EXPECT_TRUE(NothingMeasured(response.reference_gain_db));
  EXPECT_TRUE(response.level.frequency_hz.empty());
  EXPECT_TRUE(std::isnan(response.delay_frames));
}

}  // namespace
