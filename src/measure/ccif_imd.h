// SPDX-License-Identifier: MIT
#pragma once
// CCIF intermodulation: two tones of equal level, 19 and 20 kHz, through the
// loop; its products fall where no harmonic of either does: the difference
// tone at f2 - f1 (1 kHz, second order) and 2 f1 - f2, 2 f2 - f1 (18 and
// 21 kHz, third order). As IEC 60268-3 defines difference-frequency
// distortion, each is relative to twice the upper tone's amplitude (the two
// tones' peak sum): d2 = U(f2 - f1) / (2 U(f2)), d3 = (U(2 f1 - f2) +
// U(2 f2 - f1)) / (2 U(f2)); the total is sqrt(d2^2 + d3^2). The upper
// product is left out when its lobe does not lie wholly below half the rate
// (21 kHz does from 44.1 kHz up).
#include <optional>
#include <span>

#include "measure/smpte_imd.h"

inline constexpr double kCcifLowHz = 19000.0;
inline constexpr double kCcifHighHz = 20000.0;

struct CcifImd {
  double low_hz, high_hz;           // as measured
  double low_dbfs, high_dbfs;
  ImdProduct difference;            // f2 - f1, relative to 2 U(f2)
  ImdProduct lower_third;           // 2 f1 - f2
  std::optional<ImdProduct> upper_third;  // 2 f2 - f1, when below half the rate
  double second_order_percent;      // d2
  double third_order_percent;       // d3
  double imd_percent;               // sqrt(d2^2 + d3^2)
  double imd_db;
};

// The two tones near low_hz and high_hz in one channel of the capture.
CcifImd MeasureCcifImd(std::span<const double> captured, double rate_hz,
                       double low_hz = kCcifLowHz, double high_hz = kCcifHighHz);
