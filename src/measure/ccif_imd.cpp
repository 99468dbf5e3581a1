// SPDX-License-Identifier: MIT
#include "measure/ccif_imd.h"

#include <cmath>

#include "measure/decibels.h"
#include "measure/spectrum.h"

// Finds both tones in one spectrum, then reads each product's lobe at a frequency worked out from
// the tones as measured, not as requested, so a clock offset in the loop does not move the
// products away from where they are read.
CcifImd MeasureCcifImd(std::span<const double> captured, double rate_hz, double low_hz,
                       double high_hz) {
  const Spectrum spectrum = WindowedSpectrum(captured, rate_hz);
  const FoundTone low = FindTone(spectrum, low_hz), high = FindTone(spectrum, high_hz);
  CcifImd imd{};
  imd.low_hz = low.frequency_hz;
  imd.high_hz = high.frequency_hz;
  imd.low_dbfs = DbfsOfMeanSquare(low.mean_square);
  imd.high_dbfs = DbfsOfMeanSquare(high.mean_square);
  // Amplitudes relative to twice the upper tone's.
  const double reference = 2.0 * std::sqrt(high.mean_square);
  const auto ratio_at = [&](double frequency) {
    return std::sqrt(ToneMeanSquare(spectrum, LobeAround(spectrum, frequency))) / reference;
  };
  const auto product = [](double frequency, double ratio) {
    return ImdProduct{frequency, 20.0 * std::log10(ratio)};
  };
  const double difference_hz = imd.high_hz - imd.low_hz;
  const double d2 = ratio_at(difference_hz);
  imd.difference = product(difference_hz, d2);
  const double lower_hz = 2.0 * imd.low_hz - imd.high_hz;
  double d3 = ratio_at(lower_hz);
  imd.lower_third = product(lower_hz, d3);
  const double upper_hz = 2.0 * imd.high_hz - imd.low_hz;
  // When the upper lobe reaches the last bin, upper_third stays empty and d3 holds the lower
  // product alone.
  if (LobeAround(spectrum, upper_hz).last < spectrum.power.size() - 1) {
    const double upper = ratio_at(upper_hz);
    imd.upper_third = product(upper_hz, upper);
    d3 += upper;
  }
  // The third-order amplitudes were added directly, but the two orders combine as a root of
  // squares: d2 = 0.003 and d3 = 0.004 give 0.005, which is 0.5 percent or about -46 dB.
  const double total = std::hypot(d2, d3);
  imd.second_order_percent = 100.0 * d2;
  imd.third_order_percent = 100.0 * d3;
  imd.imd_percent = 100.0 * total;
  imd.imd_db = 20.0 * std::log10(total);
  return imd;
}
