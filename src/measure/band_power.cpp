// SPDX-License-Identifier: MIT
#include "measure/band_power.h"

#include <algorithm>

#include "measure/a_weighting.h"

namespace {

// Adds up bin power across a band, passing over notched bins; the first and last bins of a notch
// both count as inside it.
bool Notched(std::size_t k, std::span<const BinRange> notches) {
  return std::any_of(notches.begin(), notches.end(),
                     [k](const BinRange& notch) { return k >= notch.first && k <= notch.last; });
}

}  // namespace

double BandMeanSquare(const Spectrum& spectrum, Band band, Weighting weighting,
                      std::span<const BinRange> notches) {
  const BinRange bins = BinsOf(spectrum, band);
  double sum = 0;
  // With a lobe half-width of 4, bin 5 is the earliest that can count, even when the band starts
  // lower.
  for (std::size_t k = std::max(bins.first, spectrum.lobe_half_width_bins + 1); k <= bins.last; ++k) {
    if (Notched(k, notches)) continue;
    const double gain = weighting == Weighting::kA
                            ? AWeightingPowerGain(static_cast<double>(k) * spectrum.bin_hz)
                            : 1.0;
    sum += spectrum.power[k] * gain;
  }
  return sum / spectrum.noise_bandwidth_bins;
}
