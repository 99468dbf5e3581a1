// SPDX-License-Identifier: MIT
#include "measure/noise.h"

#include "measure/band_power.h"
#include "measure/decibels.h"
#include "measure/spectrum.h"

// Takes both band readings and the curve from one windowed spectrum and one band, so the two
// levels differ by the weighting alone.
NoiseLevel MeasureNoise(std::span<const double> captured, double rate_hz) {
  const Spectrum spectrum = WindowedSpectrum(captured, rate_hz);
  const Band band = AudioBand(rate_hz);
  return {band, DbfsOfMeanSquare(BandMeanSquare(spectrum, band, Weighting::kNone)),
          DbfsOfMeanSquare(BandMeanSquare(spectrum, band, Weighting::kA)),
          SpectrumCurve(spectrum, band)};
}
