// SPDX-License-Identifier: MIT
#pragma once
// A sweep's capture convolved with the sweep's inverse filter
// (synth/sweep_inverse.h), and the sweep as played convolved with the same
// inverse: the loop's impulse responses, and the reference that the window
// cut from them is divided by (frequency_response.h).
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
