// SPDX-License-Identifier: MIT
#include "measure/ccif_imd.h"

#include <cmath>

#include "measure/decibels.h"
#include "measure/spectrum.h"

CcifImd MeasureCcifImd(std::span<const double> captured, double rate_hz, double low_hz,
                       double high_hz) {
  const Spectrum spectrum = WindowedSpectrum(captured, rate_hz);
  const BinRange low = ToneLobe(spectrum, low_hz), high = ToneLobe(spectrum, high_hz);
  CcifImd imd{};
  imd.low_hz = ToneFrequencyHz(spectrum, low);
  imd.high_hz = ToneFrequencyHz(spectrum, high);
  imd.low_dbfs = DbfsOfMeanSquare(ToneMeanSquare(spectrum, low));
  const double high_ms = ToneMeanSquare(spectrum, high);
  imd.high_dbfs = DbfsOfMeanSquare(high_ms);
  // Amplitudes relative to twice the upper tone's.
  const double reference = 2.0 * std::sqrt(high_ms);
  const auto product = [&](double frequency) {
    const double ratio = std::sqrt(ToneMeanSquare(spectrum, LobeAround(spectrum, frequency))) / reference;
    return std::pair{ImdProduct{frequency, 20.0 * std::log10(ratio)}, ratio};
  };
  const auto [difference, d2] = product(imd.high_hz - imd.low_hz);
  const auto [lower, d3_lower] = product(2.0 * imd.low_hz - imd.high_hz);
  imd.difference = difference;
  imd.lower_third = lower;
  double d3 = d3_lower;
  const double upper_hz = 2.0 * imd.high_hz - imd.low_hz;
  if (upper_hz < rate_hz / 2.0 &&
      LobeAround(spectrum, upper_hz).last < spectrum.power.size() - 1) {
    const auto [upper, d3_upper] = product(upper_hz);
    imd.upper_third = upper;
    d3 += d3_upper;
  }
  const double total = std::hypot(d2, d3);
  imd.second_order_percent = 100.0 * d2;
  imd.third_order_percent = 100.0 * d3;
  imd.imd_percent = 100.0 * total;
  imd.imd_db = 20.0 * std::log10(total);
  return imd;
}
