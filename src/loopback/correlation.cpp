// SPDX-License-Identifier: MIT
#include "loopback/correlation.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>

namespace {

using Complex = std::complex<double>;

// In place, iterative radix 2; `inverse` leaves out the 1/n.
void Transform(std::vector<Complex>& data, bool inverse) {
  // Must be a power of two, as the halving and doubling below rely on it.
  const std::size_t n = data.size();
  // j counts with its bits reversed: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i <
  // j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  // Each pass joins neighbouring transforms of half the length into one.
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = 2 * std::numbers::pi / static_cast<double>(length) * (inverse ? 1 : -1);
    const Complex step(std::cos(angle), std::sin(angle));
    for (std::size_t start = 0; start < n; start += length) {
      Complex turn(1);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const Complex even = data[start + k];
        const Complex odd = data[start + k + length / 2] * turn;
        data[start + k] = even + odd;
        data[start + k + length / 2] = even - odd;
        turn *= step;
      }
    }
  }
}

}  // namespace

std::vector<double> CrossCorrelate(std::span<const double> pattern,
                                   std::span<const double> signal) {
  if (pattern.empty() || signal.size() < pattern.size()) return {};
  // Lengths 5 and 3 give size 8: negative shifts wrap to 6 and 7, clear of results 0 to 2.
  std::size_t size = 1;
  while (size < signal.size() + pattern.size()) size <<= 1;
  // Both real: the signal in the real part, the pattern in the imaginary
  // part of one transform, separated by the symmetry of real transforms.
  std::vector<Complex> both(size);
  for (std::size_t i = 0; i < signal.size(); ++i) both[i].real(signal[i]);
  for (std::size_t i = 0; i < pattern.size(); ++i) both[i].imag(pattern[i]);
  Transform(both, false);
  std::vector<Complex> product(size);
  for (std::size_t k = 0; k < size; ++k) {
    // Bin 0 is its own mirror, hence the modulo. The sum leaves the signal's transform, the
    // difference i times the pattern's, which the factor -0.5i undoes.
    const Complex mirrored = std::conj(both[(size - k) % size]);
    const Complex s = (both[k] + mirrored) * 0.5;
    const Complex p = (both[k] - mirrored) * Complex(0, -0.5);
    // The conjugate makes this a correlation; without it the product would give a convolution.
    product[k] = s * std::conj(p);
  }
  Transform(product, true);
  std::vector<double> result(signal.size() - pattern.size() + 1);
  // Dividing by size supplies the 1/n the inverse left out.
  for (std::size_t d = 0; d < result.size(); ++d)
    result[d] = product[d].real() / static_cast<double>(size);
  return result;
}
