// SPDX-License-Identifier: MIT
#pragma once
// The noise of a loop sent silence: the capture's mean square over the
// audio band from its windowed spectrum (band_power.h), unweighted and
// A-weighted (IEC 61672-1, a_weighting.h), in dBFS. The DC offset is left
// out (it lies below the band); hum and other lines within the band count,
// as they do on any noise meter.
#include <span>

#include "measure/band.h"
#include "measure/curve.h"

struct NoiseLevel {
  Band band;
  double unweighted_dbfs;
  double a_weighted_dbfs;
  Curve spectrum;  // dBFS per bin over the band
};

NoiseLevel MeasureNoise(std::span<const double> captured, double rate_hz);
