// SPDX-License-Identifier: MIT
#include "numeric/cross_correlation.h"

#include <complex>

#include "numeric/real_fft.h"

std::vector<double> CrossCorrelate(std::span<const double> pattern,
                                   std::span<const double> signal) {
  if (pattern.empty() || signal.size() < pattern.size()) return {};
  // The transforms correlate circularly; no lag wraps around as long as the
  // length holds the signal, since pattern[n] meets signal[d + n] only for
  // d + n within the signal.
  const std::size_t size = FastLength(signal.size());
  const std::vector<std::complex<double>> of_pattern = RealSpectrum(pattern, size);
  std::vector<std::complex<double>> of_signal = RealSpectrum(signal, size);
  // The signal's spectrum times the pattern's conjugate is the spectrum of
  // the correlation.
  for (std::size_t k = 0; k < of_signal.size(); ++k) of_signal[k] *= std::conj(of_pattern[k]);
  const std::vector<double> reals = RealFromSpectrum(of_signal, size);
  std::vector<double> result(signal.size() - pattern.size() + 1);
  for (std::size_t d = 0; d < result.size(); ++d)
    result[d] = reals[d] / static_cast<double>(size);
  return result;
}
