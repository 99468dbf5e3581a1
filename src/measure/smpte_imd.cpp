// SPDX-License-Identifier: MIT
#include "measure/smpte_imd.h"

#include <cmath>

#include "measure/decibels.h"
#include "measure/spectrum.h"

SmpteImd MeasureSmpteImd(std::span<const double> captured, double rate_hz, double low_hz,
                         double high_hz) {
  const Spectrum spectrum = WindowedSpectrum(captured, rate_hz);
  const BinRange low = ToneLobe(spectrum, low_hz), high = ToneLobe(spectrum, high_hz);
  SmpteImd imd{};
  imd.low_hz = ToneFrequencyHz(spectrum, low);
  imd.high_hz = ToneFrequencyHz(spectrum, high);
  imd.low_dbfs = DbfsOfMeanSquare(ToneMeanSquare(spectrum, low));
  const double high_ms = ToneMeanSquare(spectrum, high);
  imd.high_dbfs = DbfsOfMeanSquare(high_ms);
  const double high_rms = std::sqrt(high_ms);
  // The amplitude of each order's pair, relative to the high tone's.
  double order_sums[2] = {0, 0};
  for (int order = 0; order < 2; ++order) {
    for (double side : {-1.0, 1.0}) {
      const double frequency = imd.high_hz + side * (order + 1) * imd.low_hz;
      const double ratio = std::sqrt(ToneMeanSquare(spectrum, LobeAround(spectrum, frequency))) / high_rms;
      order_sums[order] += ratio;
      imd.products.push_back({frequency, 20.0 * std::log10(ratio)});
    }
  }
  const double total = std::hypot(order_sums[0], order_sums[1]);
  imd.second_order_percent = 100.0 * order_sums[0];
  imd.third_order_percent = 100.0 * order_sums[1];
  imd.imd_percent = 100.0 * total;
  imd.imd_db = 20.0 * std::log10(total);
  return imd;
}
