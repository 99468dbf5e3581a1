// SPDX-License-Identifier: MIT
#pragma once
// SMPTE intermodulation: a low tone (60 Hz) and a high one (7 kHz) four times
// weaker (SMPTE RP120), through the loop; the low tone modulates the high
// one, which shows as sidebands at f_high +- n f_low. As DIN IEC 60268-3
// defines modulation distortion from the spectrum, each order is the sum of
// its sideband pair's amplitudes relative to the high tone's: the second
// order d2 = (U(fh - fl) + U(fh + fl)) / U(fh), the third
// d3 = (U(fh - 2 fl) + U(fh + 2 fl)) / U(fh), which for an amplitude
// modulation is its depth, what RP120's demodulating meter reads. The total
// is sqrt(d2^2 + d3^2). Each amplitude is its lobe in the windowed spectrum
// (spectrum.h), at the tones' measured frequencies.
#include <span>
#include <vector>

inline constexpr double kSmpteLowHz = 60.0;
inline constexpr double kSmpteHighHz = 7000.0;

struct ImdProduct {
  double frequency_hz;
  double level_db;  // relative to the figure's reference (the high tone here)
};

struct SmpteImd {
  double low_hz, high_hz;       // as measured
  double low_dbfs, high_dbfs;
  std::vector<ImdProduct> products;  // fh - fl, fh + fl, fh - 2 fl, fh + 2 fl
  double second_order_percent;  // d2
  double third_order_percent;   // d3
  double imd_percent;           // sqrt(d2^2 + d3^2)
  double imd_db;                // 20 log10 of the same ratio
};

// The two tones near low_hz and high_hz in one channel of the capture.
SmpteImd MeasureSmpteImd(std::span<const double> captured, double rate_hz,
                         double low_hz = kSmpteLowHz, double high_hz = kSmpteHighHz);
