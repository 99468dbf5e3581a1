// SPDX-License-Identifier: MIT
#include "measure/latency.h"

#include <cmath>
#include <vector>

#include "numeric/cross_correlation.h"

// Finds the lag where the played stretch correlates most strongly with the capture, then refines
// it by a parabola's vertex. That lag also picks the piece of the capture whose energy normalises
// the match.
std::optional<Latency> MeasureLatency(std::span<const double> played,
                                      std::span<const double> captured, double rate_hz) {
  const std::vector<double> correlation = CrossCorrelate(played, captured);
  if (correlation.empty()) return std::nullopt;
  std::size_t best = 0;
  // Magnitudes are compared, so a loop that inverts polarity is found too, with a negative match;
  // of equal peaks the earliest lag wins.
  for (std::size_t d = 1; d < correlation.size(); ++d)
    if (std::fabs(correlation[d]) > std::fabs(correlation[best])) best = d;
  double played_energy = 0, captured_energy = 0;
  for (double v : played) played_energy += v * v;
  for (std::size_t n = 0; n < played.size(); ++n) captured_energy += captured[best + n] * captured[best + n];
  if (played_energy == 0 || captured_energy == 0) return std::nullopt;
  // The vertex of the parabola through the peak and its neighbours.
  double offset = 0;
  if (best > 0 && best + 1 < correlation.size()) {
    const double before = correlation[best - 1], at = correlation[best], after = correlation[best + 1];
    const double curvature = before - 2.0 * at + after;
    // Neighbours 0.5 and 0.7 about a peak of 1 give a curvature of -0.8 and an offset of -0.2 /
    // -1.6 = 0.125, towards the larger one.
    if (curvature != 0) offset = (before - after) / (2.0 * curvature);
  }
  const double frames = static_cast<double>(best) + offset;
  return Latency{frames, 1000.0 * frames / rate_hz,
                 correlation[best] / std::sqrt(played_energy * captured_energy)};
}
