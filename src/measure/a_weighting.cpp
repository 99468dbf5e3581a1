// SPDX-License-Identifier: MIT
#include "measure/a_weighting.h"

#include <cmath>

namespace {

// R_A(f), the weighting as a factor on amplitude before its normalisation.
double Unnormalised(double f) {
  constexpr double f1 = 20.60, f2 = 107.7, f3 = 737.9, f4 = 12194.0;
  const double f_2 = f * f;
  return f4 * f4 * f_2 * f_2 /
         ((f_2 + f1 * f1) * std::sqrt((f_2 + f2 * f2) * (f_2 + f3 * f3)) * (f_2 + f4 * f4));
}

}  // namespace

double AWeightingDb(double frequency_hz) {
  // Computed on the first call and kept for later ones; dividing by it puts 1000 Hz at exactly 0
  // dB.
  static const double at_1khz = Unnormalised(1000.0);
  return 20.0 * std::log10(Unnormalised(frequency_hz) / at_1khz);
}

double AWeightingPowerGain(double frequency_hz) {
  static const double at_1khz = Unnormalised(1000.0);
  const double ratio = Unnormalised(frequency_hz) / at_1khz;
  // Squared because the ratio is one of amplitudes: 0.5 gives a power gain of 0.25, about -6 dB
  // either way.
  return ratio * ratio;
}
