// SPDX-License-Identifier: MIT
#pragma once
// How late a played stretch came back: the lag at which the capture best
// matches what was played, by cross-correlation (numeric/cross_correlation.h),
// refined between frames by the parabola through the peak and its two
// neighbours. Use a stretch whose correlation has one clear peak (a sweep, a
// noise burst, a tone's onset after silence): a steady tone matches equally
// well a whole period later. A sweep's latency comes more precisely from its
// impulse response (frequency_response.h).
#include <optional>
#include <span>

struct Latency {
  double frames;  // the lag, finer than a frame
  double ms;
  // The normalised correlation at the peak, from -1 to 1: 1 when the
  // capture holds the played stretch exactly, scaled; near 0 when it does not.
  double match;
};

// The lag of `played` in `captured`; none when the capture is shorter than
// what was played or either is silent.
std::optional<Latency> MeasureLatency(std::span<const double> played,
                                      std::span<const double> captured, double rate_hz);
