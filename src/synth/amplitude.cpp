// SPDX-License-Identifier: MIT
#include "synth/amplitude.h"

#include <bit>
#include <cmath>

namespace {
// 10^(-1/20) to 13 places, as this exact double.
constexpr double kFactorPerDecibel = std::bit_cast<double>(0x3FEC8520AFFA08B0ULL);
}  // namespace

LONG AmplitudeFor(ULONG ulAttenuation) {
  double dResult = 1.0;
  double dBase = kFactorPerDecibel;
  // For 5, binary 101, the passes multiply in F^1 and F^4; for 0 the single pass multiplies
  // nothing, leaving full scale, 2147483647, which LONG still holds.
  do {
    if (ulAttenuation & 1) dResult *= dBase;
    dBase *= dBase;
    ulAttenuation >>= 1;
  } while (ulAttenuation != 0);
  return static_cast<LONG>(std::nearbyint(dResult * 2147483647.0));
}
