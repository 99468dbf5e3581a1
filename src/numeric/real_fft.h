// SPDX-License-Identifier: MIT
#pragma once
// Fourier transforms of real values by FFTW, in double precision. Each length
// is planned once for the process, by estimate (FFTW_ESTIMATE), so that the
// same values give the same bits on every run; the calls may be made from any
// thread.
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

// The first length from `least` on that FFTW transforms fast: even, and a
// product of 2, 3, 5 and 7.
std::size_t FastLength(std::size_t least);

// The longest such length that is at most `most` (0 when `most` < 2).
std::size_t FastLengthAtMost(std::size_t most);

// The discrete Fourier transform of `values` padded with zeros to `size`
// (values.size() <= size): X[k] = sum over n of x[n] e^(-2 pi i k n / size)
// for k = 0 to size / 2, the non-negative frequencies, all that a real
// signal needs.
std::vector<std::complex<double>> RealSpectrum(std::span<const double> values, std::size_t size);

// The inverse of RealSpectrum unnormalised, as FFTW computes it: x[n] = sum
// over all k of X[k] e^(2 pi i k n / size), the negative frequencies being
// the conjugates; so the values come back multiplied by `size`.
// spectrum.size() == size / 2 + 1.
std::vector<double> RealFromSpectrum(std::span<const std::complex<double>> spectrum,
                                     std::size_t size);
