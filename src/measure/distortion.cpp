// SPDX-License-Identifier: MIT
#include "measure/distortion.h"

#include "measure/band_power.h"
#include "measure/decibels.h"
#include "measure/spectrum.h"

Distortion MeasureDistortion(std::span<const double> captured, double rate_hz, double tone_hz) {
  const Spectrum spectrum = WindowedSpectrum(captured, rate_hz);
  const Band band = AudioBand(rate_hz);
  const FoundTone tone = FindTone(spectrum, tone_hz);
  const double fundamental = tone.mean_square;
  Distortion distortion{};
  distortion.band = band;
  distortion.fundamental_hz = tone.frequency_hz;
  distortion.fundamental_dbfs = DbfsOfMeanSquare(fundamental);
  // Each harmonic is read where it must lie, not at the highest bin near it:
  // one below the noise reads as the noise in its lobe, never as a
  // neighbouring line.
  double harmonics = 0;
  for (int order = 2; order <= kHighestHarmonic; ++order) {
    const double frequency = order * distortion.fundamental_hz;
    if (frequency > band.to_hz) break;
    const double power = ToneMeanSquare(spectrum, LobeAround(spectrum, frequency));
    harmonics += power;
    distortion.harmonics.push_back(
        {order, frequency, DbOfPowerRatio(power / fundamental), DbfsOfMeanSquare(power)});
  }
  distortion.thd_db = DbOfPowerRatio(harmonics / fundamental);
  distortion.thd_percent = PercentOfPowerRatio(harmonics / fundamental);
  const BinRange notch[] = {tone.lobe};
  const double rest = BandMeanSquare(spectrum, band, Weighting::kNone, notch);
  distortion.thd_n_db = DbOfPowerRatio(rest / fundamental);
  distortion.thd_n_percent = PercentOfPowerRatio(rest / fundamental);
  const double weighted = BandMeanSquare(spectrum, band, Weighting::kA, notch);
  distortion.thd_n_a_weighted_db = DbOfPowerRatio(weighted / fundamental);
  distortion.spectrum = SpectrumCurve(spectrum, band);
  return distortion;
}
