// SPDX-License-Identifier: MIT
#pragma once
// The frequency response and the harmonic responses from one synchronised
// log sweep, by the method of A. Novak, L. Simon, F. Kadlec and P. Lotton,
// "Nonlinear system identification using exponential swept-sine signal",
// IEEE Trans. Instrum. Meas. 59 (2010), with the synchronisation of A. Novak,
// P. Lotton and L. Simon, "Synchronized swept-sine: theory, application and
// implementation", J. Audio Eng. Soc. 63 (2015).
//
// The capture is convolved with the sweep's inverse filter, in closed form
// in the frequency domain (sweep_deconvolution.h): the loop's impulse
// response appears at the sweep's length less a frame plus the loop's delay,
// and harmonic h's response L ln h frames before it (L = 1 / c, the sweep's
// rate constant). Each is cut out by a window reaching halfway to its
// neighbours' arrivals (the linear response's window runs on to the end of
// the capture after the peak), faded in over the first half of the part
// before its centre and out over the last half of the part after it, and
// transformed. The sweep as played, convolved with the same inverse and cut
// by the same window, is the reference each is divided by: the inverse is
// the sweep's exact inverse only in the stationary-phase sense, with
// ripples near f1 and f2 that the division removes, so an exact loop reads
// flat to a thousandth of a dB. For a harmonic, what the reference itself
// holds at the harmonic's arrival (its spread near the sweep's ends, and the
// cross terms a sweep to half the rate leaves), through the linear
// response, is taken away first: an undistorting loop shows only that.
//
// Harmonic h's response at fundamental f is its spectrum at h f relative to
// the linear response at f: the level of the h-th harmonic that a sine of
// the sweep's level at f makes, relative to that sine as it came back. It
// is reported for f up to the band's edge over h, and only for a log sweep
// (a linear one's harmonics do not arrive apart; its linear window starts
// 10 ms before the peak).
//
// The band is read best from a sweep that starts an octave below it and
// ends above it (10 Hz to 22 kHz at 48 kHz), lasting 6 s or more: the window
// before the peak, halfway to H2's arrival, must hold the ringing of the
// sweep's low end (at 3 s a steep high-pass reads 0.1 dB off at 20 Hz).
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "measure/band.h"
#include "measure/curve.h"
#include "synth/sweep.h"

// The response curves are given on this many points an octave, from the
// band's lower edge up: each the bin nearest to it, at the bin's frequency
// and not smoothed, so that where the bins are wider than the points (low
// frequencies) there are fewer points.
inline constexpr int kResponsePointsPerOctave = 48;

// The frequency the response's level is relative to.
inline constexpr double kResponseReferenceHz = 1000.0;

struct HarmonicResponse {
  int order;                // 2 for H2, 3 for H3
  Curve level;              // dB relative to the fundamental, against the fundamental's frequency
  double highest_db;        // its highest point over the band
  double highest_at_hz;     // and the fundamental's frequency there
};

struct FrequencyResponse {
  // 20 Hz to 20 kHz within the sweep's range: from f1 up, and below both
  // the last 1/24 octave (where the sweep fades out) and half the rate.
  Band band;
  Curve level;                    // dB relative to the level at kResponseReferenceHz
  std::vector<double> phase_degrees;  // at level.frequency_hz, the delay_frames removed, within +-180
  double reference_gain_db;       // the level at kResponseReferenceHz relative to the sweep's level
  double deviation_plus_db;       // the highest and lowest points of `level` within the band
  double deviation_minus_db;
  // Where the level first falls 3 dB below the reference, going down and up
  // from it, interpolated between bins on a log scale; none when it does not
  // within the sweep's range.
  std::optional<double> low_3db_hz;
  std::optional<double> high_3db_hz;
  // The impulse response's peak relative to where it would be with no
  // delay (sweep_start), finer than a frame: the loop's latency.
  double delay_frames;
  double latency_ms;
  HarmonicResponse h2;
  HarmonicResponse h3;
};

// The sweep's response in one channel of the capture. The sweep as played is
// `sweep` (synth/sweep.h, its frame 0 the sweep's first frame after its
// lead); captured[sweep_start] is where its first frame would be with no
// delay. The capture should run at least the loop's delay plus its
// response's length past the sweep's end: what follows the peak in the
// capture is the window of the linear response. A capture that ends before
// the sweep would (one that stopped) gives no points, no figures (NaN) and a
// reference gain of -inf.
FrequencyResponse MeasureFrequencyResponse(std::span<const double> captured,
                                           std::size_t sweep_start, const SWEEP& sweep,
                                           double rate_hz);
