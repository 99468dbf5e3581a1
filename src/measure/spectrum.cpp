// SPDX-License-Identifier: MIT
#include "measure/spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "measure/decibels.h"
#include "measure/window.h"
#include "numeric/real_fft.h"

// Turns samples into a one-sided power spectrum and reads bands and tones from it. A tone is read
// in two steps: a frequency is mapped to a range of bins, then that range is summed for power or
// averaged for frequency. Ranges include both ends, and an empty one is {1, 0}, which the loops
// here pass over without reading a bin.
Spectrum WindowedSpectrum(std::span<const double> samples, double rate_hz) {
  const std::size_t size = FastLengthAtMost(samples.size());
  const Window window = BlackmanHarris7(size);
  Spectrum spectrum{rate_hz, size > 0 ? rate_hz / static_cast<double>(size) : rate_hz,
                    window.noise_bandwidth_bins, window.lobe_half_width_bins, {}};
  if (size == 0) return spectrum;
  std::vector<double> windowed(size);
  for (std::size_t n = 0; n < size; ++n) windowed[n] = samples[n] * window.values[n];
  const std::vector<std::complex<double>> transform = RealSpectrum(windowed, size);
  // A sine of peak a centred on bin k transforms to a N coherent_gain / 2 at
  // k (and its mirror): (2 |X| / (N coherent_gain))^2 / 2 is a^2 / 2.
  const double scale = 2.0 / (static_cast<double>(size) * window.coherent_gain);
  spectrum.power.resize(transform.size());
  for (std::size_t k = 0; k < transform.size(); ++k) {
    const double amplitude = std::abs(transform[k]) * scale;
    spectrum.power[k] = amplitude * amplitude / 2.0;
  }
  // 0 Hz and half the rate have no mirror: their share is counted once.
  spectrum.power.front() /= 2.0;
  // With an odd size the last bin lies below half the rate and has a mirror, so it keeps its full
  // share.
  if (size % 2 == 0) spectrum.power.back() /= 2.0;
  return spectrum;
}

std::size_t BinOf(const Spectrum& spectrum, double frequency_hz) {
  if (spectrum.power.empty()) return 0;
  const double bin = std::round(frequency_hz / spectrum.bin_hz);
  // Clamped while still a double, since converting a negative or too large value to an unsigned
  // index would be undefined.
  return static_cast<std::size_t>(std::clamp(bin, 0.0, static_cast<double>(spectrum.power.size() - 1)));
}

BinRange BinsOf(const Spectrum& spectrum, Band band) {
  if (spectrum.power.empty()) return {1, 0};
  // Rounding inwards keeps only bins whose centres are in the band: with 3 Hz bins, 20 to 29 Hz
  // gives bins 7 to 9.
  const double first = std::ceil(band.from_hz / spectrum.bin_hz);
  const double last = std::min(std::floor(band.to_hz / spectrum.bin_hz),
                               static_cast<double>(spectrum.power.size() - 1));
  if (last < first || last < 0) return {1, 0};
  return {static_cast<std::size_t>(std::max(first, 0.0)), static_cast<std::size_t>(last)};
}

namespace {

BinRange LobeAtBin(const Spectrum& spectrum, std::size_t bin) {
  const std::size_t width = spectrum.lobe_half_width_bins;
  // The comparison comes before the subtraction because the indices are unsigned: near 0 Hz the
  // difference would wrap.
  return {bin > width ? bin - width : 0, std::min(bin + width, spectrum.power.size() - 1)};
}

}  // namespace

BinRange LobeAround(const Spectrum& spectrum, double frequency_hz) {
  if (spectrum.power.empty()) return {1, 0};
  return LobeAtBin(spectrum, BinOf(spectrum, frequency_hz));
}

BinRange ToneLobe(const Spectrum& spectrum, double frequency_hz) {
  if (spectrum.power.empty()) return {1, 0};
  const BinRange near = LobeAround(spectrum, frequency_hz);
  const auto first = spectrum.power.begin();
  // max_element leaves out its end, hence the + 1 to include the last bin; of equal peaks the
  // lowest bin is taken.
  const auto peak = std::max_element(first + near.first, first + near.last + 1);
  return LobeAtBin(spectrum, static_cast<std::size_t>(peak - first));
}

double ToneMeanSquare(const Spectrum& spectrum, BinRange lobe) {
  double sum = 0;
  for (std::size_t k = lobe.first; k <= lobe.last && k < spectrum.power.size(); ++k)
    sum += spectrum.power[k];
  // A tone spreads over its whole lobe, so the plain sum is too large by the noise bandwidth.
  return sum / spectrum.noise_bandwidth_bins;
}

double ToneFrequencyHz(const Spectrum& spectrum, BinRange lobe) {
  double sum = 0, moment = 0;
  for (std::size_t k = lobe.first; k <= lobe.last && k < spectrum.power.size(); ++k) {
    sum += spectrum.power[k];
    moment += spectrum.power[k] * static_cast<double>(k);
  }
  // Powers of 1 in bin 10 and 3 in bin 11 give 43 / 4 = 10.75 bins, or 21.5 Hz with 2 Hz bins. A
  // lobe with no power gives 0 instead of dividing by zero.
  return sum > 0 ? moment / sum * spectrum.bin_hz : 0.0;
}

FoundTone FindTone(const Spectrum& spectrum, double near_hz) {
  // Both readings use this one lobe, centred on the peak found and not on near_hz.
  const BinRange lobe = ToneLobe(spectrum, near_hz);
  return {lobe, ToneFrequencyHz(spectrum, lobe), ToneMeanSquare(spectrum, lobe)};
}

Curve SpectrumCurve(const Spectrum& spectrum, Band band) {
  Curve curve;
  const BinRange bins = BinsOf(spectrum, band);
  for (std::size_t k = bins.first; k <= bins.last; ++k) {
    curve.frequency_hz.push_back(static_cast<double>(k) * spectrum.bin_hz);
    // Each bin's power is used as it stands, not divided by the noise bandwidth, so adding up the
    // curve's bins overstates a tone or noise.
    curve.level_db.push_back(DbfsOfMeanSquare(spectrum.power[k]));
  }
  return curve;
}
