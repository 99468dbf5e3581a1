// SPDX-License-Identifier: MIT
#pragma once
// Cross-correlation by the fast Fourier transform, for finding where a known
// stretch of the signal lies in what came back when it did not come back
// exactly.
#include <span>
#include <vector>

// result[d] = sum over n of pattern[n] * signal[d + n], for every d at which
// the whole pattern lies within the signal; empty when it never does.
std::vector<double> CrossCorrelate(std::span<const double> pattern, std::span<const double> signal);
