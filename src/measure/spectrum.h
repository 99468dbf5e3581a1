// SPDX-License-Identifier: MIT
#pragma once
// The power spectrum of one channel through the 7-term Blackman-Harris
// window (window.h), scaled so that each bin reads as a tone's mean square:
// a sine of peak a centred on bin k shows a^2 / 2 in bin k. A tone between
// bins, or noise, is read by summing bins and dividing by the window's
// noise bandwidth (ToneMeanSquare, band_power.h): the window's spectrum
// summed over its main lobe is its noise bandwidth, wherever the tone falls,
// so no scalloping correction is needed.
#include <cstddef>
#include <span>
#include <vector>

#include "measure/band.h"
#include "measure/curve.h"

struct Spectrum {
  double rate_hz;
  double bin_hz;  // rate / the transform's length
  double noise_bandwidth_bins;
  std::size_t lobe_half_width_bins;
  std::vector<double> power;  // bins 0 to length / 2, mean square (full scale 1.0)
};

// Bins first to last, both included.
struct BinRange {
  std::size_t first;
  std::size_t last;
};

// The spectrum of the samples. The transform takes the longest fast length
// that the samples hold (numeric/real_fft.h), from the first sample: at
// most a few hundredths fewer, never padded (padding would narrow the bins
// below the window's resolution and change its noise bandwidth).
Spectrum WindowedSpectrum(std::span<const double> samples, double rate_hz);

// The bin nearest a frequency, within the spectrum.
std::size_t BinOf(const Spectrum& spectrum, double frequency_hz);

// The bins whose centres lie within the band (empty, first > last, when none).
BinRange BinsOf(const Spectrum& spectrum, Band band);

// The main lobe of a tone near frequency_hz: the bin of the highest power
// within one lobe half-width of it, and lobe_half_width_bins either side,
// cut to the spectrum. This is the notch that THD+N, noise and the sidebands
// leave out of their sums.
BinRange ToneLobe(const Spectrum& spectrum, double frequency_hz);

// The main lobe centred on the bin nearest frequency_hz, cut to the
// spectrum: where a harmonic or a product must lie, read there whether or
// not it stands above its neighbours.
BinRange LobeAround(const Spectrum& spectrum, double frequency_hz);

// The mean square of a tone: its lobe's power summed, over the noise
// bandwidth.
double ToneMeanSquare(const Spectrum& spectrum, BinRange lobe);

// The tone's frequency, finer than a bin: the lobe's power-weighted mean
// frequency (the window's lobe is symmetric, so this is exact for a lone
// tone and moves by a small fraction of a bin with noise).
double ToneFrequencyHz(const Spectrum& spectrum, BinRange lobe);

// A tone found near a frequency: its lobe (ToneLobe), its frequency
// (ToneFrequencyHz) and its mean square (ToneMeanSquare).
struct FoundTone {
  BinRange lobe;
  double frequency_hz;
  double mean_square;
};

FoundTone FindTone(const Spectrum& spectrum, double near_hz);

// The spectrum in dBFS per bin over the band, to draw.
Curve SpectrumCurve(const Spectrum& spectrum, Band band);
