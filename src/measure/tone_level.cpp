// SPDX-License-Identifier: MIT
#include "measure/tone_level.h"

#include <cmath>

#include "measure/band_power.h"
#include "measure/decibels.h"
#include "measure/spectrum.h"

// Level, gain and remainder are read from one windowed spectrum of the capture, while the peak and
// the clipped count come from its raw samples, which the window would have scaled.
ToneLevel MeasureToneLevel(std::span<const double> captured, double rate_hz, double tone_hz,
                           double sent_dbfs) {
  const Spectrum spectrum = WindowedSpectrum(captured, rate_hz);
  const FoundTone tone = FindTone(spectrum, tone_hz);
  ToneLevel level{tone.frequency_hz, DbfsOfMeanSquare(tone.mean_square), 0.0, 0.0, 0, 0.0};
  level.gain_db = level.level_dbfs - sent_dbfs;
  for (double sample : captured) {
    level.peak = std::max(level.peak, std::fabs(sample));
    // 32767 / 32768 equals kClipLevel exactly, so >= is needed to count it.
    if (std::fabs(sample) >= kClipLevel) ++level.clipped_samples;
  }
  const BinRange notch[] = {tone.lobe};
  const double rest = BandMeanSquare(spectrum, {0.0, rate_hz / 2.0}, Weighting::kNone, notch);
  level.rest_db = DbOfPowerRatio(rest / tone.mean_square);
  return level;
}
