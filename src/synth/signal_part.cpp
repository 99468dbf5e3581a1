// SPDX-License-Identifier: MIT
#include "synth/signal_part.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kSqrtTwo = 0x1.6a09e667f3bcdp+0;
}  // namespace

void LevelMeter::Add(const LONG* plValues, ULONG cValues) {
  for (ULONG i = 0; i < cValues; ++i) {
    // The cut clears low bits of the two's complement word, so it rounds towards minus infinity:
    // at two bytes, -1 becomes -65536.
    const double d = static_cast<LONG>(static_cast<ULONG>(plValues[i]) & ulKeep_);
    dSquares_ += d * d;
    dHighest_ = std::max(dHighest_, std::fabs(d));
  }
  ullValues_ += cValues;
}

SIGNAL_LEVELS LevelMeter::Levels(bool bClamped) const {
  // With nothing added the mean is 0, which avoids dividing by zero.
  const double dMean = ullValues_ != 0 ? dSquares_ / static_cast<double>(ullValues_) : 0;
  return {dHighest_ / kFullScaleValue, std::sqrt(dMean) * kSqrtTwo / kFullScaleValue, bClamped};
}

SIGNAL_LEVELS MeasuredLevels(const LONG* plValues, ULONG cValues, ULONG cbSample, bool bClamped) {
  LevelMeter meter(cbSample);
  meter.Add(plValues, cValues);
  return meter.Levels(bClamped);
}

void PeriodValues(const LONG* plPeriod, ULONG cPeriod, ULONGLONG ullFirst, LONG* plValues,
                  ULONG cFrames, ULONG cPerFrame) {
  // cPeriod must not be 0; it counts frames, so offsets into the table are multiplied by
  // cPerFrame.
  ULONG ulAt = static_cast<ULONG>(ullFirst % cPeriod);
  while (cFrames != 0) {
    // With a period of 8, ullFirst 6 and 12 frames, the runs are 2, 8 and 2.
    const ULONG cRun = std::min(cFrames, cPeriod - ulAt);
    std::memcpy(plValues, plPeriod + ulAt * cPerFrame, cRun * cPerFrame * sizeof(LONG));
    plValues += cRun * cPerFrame;
    cFrames -= cRun;
    ulAt = 0;
  }
}
