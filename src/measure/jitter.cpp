// SPDX-License-Identifier: MIT
#include "measure/jitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "measure/decibels.h"
#include "measure/spectrum.h"

namespace {

// The floor is kept above what double precision's rounding leaves in an
// exact loop's spectrum, 200 dB below the tone.
constexpr double kLowestFloor = 1e-20;

// A bin's power beyond what the J-test itself put there.
std::vector<double> ExcessPower(const Spectrum& captured, const Spectrum& played, double gain) {
  std::vector<double> excess(captured.power.size());
  for (std::size_t k = 0; k < excess.size(); ++k)
    excess[k] = std::max(0.0, captured.power[k] - gain * played.power[k]);
  return excess;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

}  // namespace

Jitter MeasureJitter(std::span<const double> captured, std::span<const double> played,
                     double rate_hz, double tone_hz) {
  const std::size_t frames = std::min(captured.size(), played.size());
  const Spectrum spectrum = WindowedSpectrum(captured.first(frames), rate_hz);
  const Spectrum of_played = WindowedSpectrum(played.first(frames), rate_hz);
  const FoundTone tone = FindTone(spectrum, tone_hz);
  const FoundTone played_tone = FindTone(of_played, tone.frequency_hz);
  Jitter jitter{tone.frequency_hz, DbfsOfMeanSquare(tone.mean_square), 0.0, {}, std::nullopt,
                0.0, -INFINITY, {}};
  const std::vector<double> excess =
      ExcessPower(spectrum, of_played, tone.mean_square / played_tone.mean_square);

  // The search band's bins either side of the tone's lobe, clear of 0 Hz's.
  const std::size_t width = spectrum.lobe_half_width_bins;
  const BinRange search = BinsOf(spectrum, {std::max(tone.frequency_hz - kJitterSearchHz, 0.0),
                                            tone.frequency_hz + kJitterSearchHz});
  const std::size_t first = std::max(search.first, width + 1);
  const auto outside_lobe = [&](std::size_t k) { return k < tone.lobe.first || k > tone.lobe.last; };
  std::vector<double> searched, heard;
  for (std::size_t k = first; k <= search.last; ++k) {
    if (!outside_lobe(k)) continue;
    searched.push_back(excess[k]);
    heard.push_back(spectrum.power[k]);
  }
  // A bin relative to the tone reads 0 dB at a tone's centre; a lobe's sum
  // is over the noise bandwidth.
  const double tone_power = tone.mean_square;
  const double lobe_tone_power = tone.mean_square * spectrum.noise_bandwidth_bins;
  const double floor = std::max(Median(searched), kLowestFloor * tone_power);
  jitter.floor_dbc = DbOfPowerRatio(floor / tone_power);

  // Sidebands: the highest bin within a lobe either side, far enough above
  // the floor and above the capture's own: where the capture holds no more
  // than the J-test, the excess is rounding or the noise's own peaks, never
  // a sideband.
  const double sideband_least =
      std::max(floor * std::pow(10.0, kSidebandAboveFloorDb / 10.0),
               Median(heard) * std::pow(10.0, kSidebandAboveNoiseDb / 10.0));
  const double jitter_per_amplitude = 1e12 / (std::numbers::pi * tone.frequency_hz);
  for (std::size_t k = first; k <= search.last; ++k) {
    if (!outside_lobe(k) || excess[k] < sideband_least) continue;
    const BinRange lobe = LobeAround(spectrum, static_cast<double>(k) * spectrum.bin_hz);
    if (*std::max_element(excess.begin() + lobe.first, excess.begin() + lobe.last + 1) > excess[k])
      continue;
    double power = 0;
    for (std::size_t j = lobe.first; j <= lobe.last; ++j) power += excess[j];
    const double ratio = power / lobe_tone_power;
    const double frequency = static_cast<double>(k) * spectrum.bin_hz;
    jitter.sidebands.push_back({frequency, frequency - tone.frequency_hz, DbOfPowerRatio(ratio),
                                std::sqrt(ratio) * jitter_per_amplitude});
    k = lobe.last;  // its lobe is counted
  }
  for (const Sideband& sideband : jitter.sidebands)
    if (!jitter.highest || sideband.level_dbc > jitter.highest->level_dbc) jitter.highest = sideband;

  // The skirt: outward from the lobe while the excess stays above the floor.
  const double skirt_least = floor * std::pow(10.0, kSkirtAboveFloorDb / 10.0);
  double skirt_power = 0;
  for (std::size_t k = tone.lobe.last + 1; k <= search.last && excess[k] >= skirt_least; ++k) {
    skirt_power += excess[k] - floor;
    jitter.skirt_spread_hz = std::max(jitter.skirt_spread_hz, static_cast<double>(k) * spectrum.bin_hz - tone.frequency_hz);
  }
  for (std::size_t k = tone.lobe.first; k-- > first && excess[k] >= skirt_least;) {
    skirt_power += excess[k] - floor;
    jitter.skirt_spread_hz = std::max(jitter.skirt_spread_hz, tone.frequency_hz - static_cast<double>(k) * spectrum.bin_hz);
  }
  if (skirt_power > 0) jitter.skirt_dbc = DbOfPowerRatio(skirt_power / lobe_tone_power);

  for (std::size_t k = search.first; k <= search.last; ++k) {
    jitter.spectrum.frequency_hz.push_back(static_cast<double>(k) * spectrum.bin_hz);
    jitter.spectrum.level_db.push_back(DbOfPowerRatio(spectrum.power[k] / tone_power));
  }
  return jitter;
}
