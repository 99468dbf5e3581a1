// SPDX-License-Identifier: MIT
#include "measure/smpte_imd.h"

#include <cmath>

#include "measure/decibels.h"
#include "measure/spectrum.h"

// Locates the two tones in one spectrum, then reads the sidebands at places computed from the
// measured frequencies, so a small clock difference in the loop does not shift them off their
// lobes.
SmpteImd MeasureSmpteImd(std::span<const double> captured, double rate_hz, double low_hz,
                         double high_hz) {
  const Spectrum spectrum = WindowedSpectrum(captured, rate_hz);
  const FoundTone low = FindTone(spectrum, low_hz), high = FindTone(spectrum, high_hz);
  SmpteImd imd{low.frequency_hz, high.frequency_hz, DbfsOfMeanSquare(low.mean_square),
               DbfsOfMeanSquare(high.mean_square), {}, 0, 0, 0, 0};
  // The amplitude of each order's pair, relative to the high tone's.
  double order_sums[2] = {0, 0};
  for (int order = 0; order < 2; ++order) {
    for (double side : {-1.0, 1.0}) {
      // Tones at 60 and 7000 Hz give 6940 and 7060 for the first pass, 6880 and 7120 for the
      // second.
      const double frequency = imd.high_hz + side * (order + 1) * imd.low_hz;
      const double ratio =
          std::sqrt(ToneMeanSquare(spectrum, LobeAround(spectrum, frequency)) / high.mean_square);
      order_sums[order] += ratio;
      imd.products.push_back({frequency, 20.0 * std::log10(ratio)});
    }
  }
  // Orders of 0.03 and 0.04 combine to 0.05, reported as 5 % and about -26 dB.
  const double total = std::hypot(order_sums[0], order_sums[1]);
  imd.second_order_percent = 100.0 * order_sums[0];
  imd.third_order_percent = 100.0 * order_sums[1];
  imd.imd_percent = 100.0 * total;
  imd.imd_db = 20.0 * std::log10(total);
  return imd;
}
