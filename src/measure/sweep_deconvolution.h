// SPDX-License-Identifier: MIT
#pragma once
// A sweep's capture convolved with the sweep's inverse filter, and the sweep
// as played convolved with the same inverse: the loop's impulse responses,
// and the reference that the window cut from them is divided by
// (frequency_response.h). Both are products of spectra. The synchronised
// log sweep's inverse is its spectrum's reciprocal in closed form, by the
// stationary phase (A. Novak, P. Lotton and L. Simon, "Synchronized
// swept-sine: theory, application and implementation", J. Audio Eng. Soc.
// 63 (2015)), delayed N - 1 frames: it inverts each harmonic's own
// sweep as well as the fundamental's, so what a harmonic leaves stays at its
// arrival, where the time-reversed inverse of synth/sweep_inverse.h spreads
// H2 into H3's window. A linear sweep's inverse is the time-reversed one.
#include <span>
#include <vector>

#include "synth/sweep.h"

struct SweepDeconvolution {
  // captured * inverse, index j = the output frame j; an exact loop with no
  // delay peaks at sweep_start + N - 1. Frames from captured.size() on would
  // need more of the capture and are not kept.
  std::vector<double> captured;
  // played * inverse, N values of the sweep from its frame 0, peaking at
  // N - 1; 2 N - 1 values.
  std::vector<double> reference;
};

SweepDeconvolution DeconvolveSweep(std::span<const double> captured, const SWEEP& sweep);

// The sweep's first and last frequencies in Hz.
double SweepStartHz(const SWEEP& sweep, double rate_hz);
double SweepEndHz(const SWEEP& sweep, double rate_hz);
