// SPDX-License-Identifier: MIT
#include "synth/signal_part.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kSqrtTwo = 0x1.6a09e667f3bcdp+0;
}  // namespace

SIGNAL_LEVELS MeasuredLevels(const LONG* plValues, ULONG cValues, bool bClamped) {
  double dSquares = 0, dHighest = 0;
  for (ULONG i = 0; i < cValues; ++i) {
    const double d = plValues[i];
    dSquares += d * d;
    dHighest = std::fmax(dHighest, std::fabs(d));
  }
  return {dHighest / kFullScaleValue, std::sqrt(dSquares / cValues) * kSqrtTwo / kFullScaleValue,
          bClamped};
}

void PeriodValues(const LONG* plPeriod, ULONG cPeriod, ULONGLONG ullFirst, LONG* plValues,
                  ULONG cFrames) {
  ULONG ulAt = static_cast<ULONG>(ullFirst % cPeriod);
  while (cFrames != 0) {
    const ULONG cRun = std::min(cFrames, cPeriod - ulAt);
    std::memcpy(plValues, plPeriod + ulAt, cRun * sizeof(LONG));
    plValues += cRun;
    cFrames -= cRun;
    ulAt = 0;
  }
}
