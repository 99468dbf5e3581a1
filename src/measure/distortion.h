// SPDX-License-Identifier: MIT
#pragma once
// Harmonic distortion of a sine, from its windowed spectrum (spectrum.h):
// - THD: the harmonics 2 to 10 whose frequencies lie within the audio band
//   (never folded back from above half the rate), each the power of its lobe
//   at h times the fundamental's measured frequency, summed, relative to
//   the fundamental's power;
// - THD+N: everything in the audio band but the fundamental (its lobe
//   notched out, band_power.h) relative to the fundamental, unweighted and
//   A-weighted, as AES17 measures it with a notch filter.
// Ratios are given in dB (of power) and in percent (of amplitude); the
// fundamental is measured where it came back, so a loop whose clocks differ
// slightly is measured at its own frequency.
#include <span>
#include <vector>

#include "measure/band.h"
#include "measure/curve.h"

// The highest harmonic counted.
inline constexpr int kHighestHarmonic = 10;

struct Harmonic {
  int order;
  double frequency_hz;
  double level_db;    // relative to the fundamental
  double level_dbfs;
};

struct Distortion {
  Band band;
  double fundamental_hz;
  double fundamental_dbfs;
  std::vector<Harmonic> harmonics;  // the orders counted, from 2 up
  double thd_db;
  double thd_percent;
  double thd_n_db;
  double thd_n_percent;
  double thd_n_a_weighted_db;
  Curve spectrum;  // dBFS per bin over the band
};

// The sine near tone_hz in one channel of the capture.
Distortion MeasureDistortion(std::span<const double> captured, double rate_hz, double tone_hz);
