// SPDX-License-Identifier: MIT
#include "measure/sweep_deconvolution.h"

#include <cmath>
#include <complex>

#include "numeric/real_fft.h"
#include "synth/sweep_inverse.h"

namespace {

// The linear convolution of a and b by transforms of `size` >= a + b - 1
// values, its first `count` values.
std::vector<double> Convolve(std::span<const double> a,
                             const std::vector<std::complex<double>>& b_spectrum, std::size_t size,
                             std::size_t count) {
  std::vector<std::complex<double>> product = RealSpectrum(a, size);
  for (std::size_t k = 0; k < product.size(); ++k) product[k] *= b_spectrum[k];
  std::vector<double> values = RealFromSpectrum(product, size);
  values.resize(count);
  for (double& v : values) v /= static_cast<double>(size);
  return values;
}

}  // namespace

SweepDeconvolution DeconvolveSweep(std::span<const double> captured, const SWEEP& sweep) {
  const std::size_t frames = sweep.ullFrames;
  std::vector<float> inverse_values(frames);
  SweepInverseValues(sweep, 0, inverse_values.data(), static_cast<ULONG>(frames));
  const std::vector<double> inverse(inverse_values.begin(), inverse_values.end());
  std::vector<LONG> played_values(frames);
  SweepValues(sweep, sweep.ullLeadFrames, played_values.data(), static_cast<ULONG>(frames));
  std::vector<double> played(frames);
  for (std::size_t n = 0; n < frames; ++n) played[n] = played_values[n] / 2147483648.0;

  const std::size_t size = FastLength(std::max(captured.size(), frames) + frames - 1);
  const std::vector<std::complex<double>> of_inverse = RealSpectrum(inverse, size);
  return {Convolve(captured, of_inverse, size, captured.size()),
          Convolve(played, of_inverse, size, 2 * frames - 1)};
}

double SweepStartHz(const SWEEP& sweep, double rate_hz) {
  return std::fabs(sweep.bLinear ? sweep.dA : sweep.dK * sweep.dC) * rate_hz;
}

double SweepEndHz(const SWEEP& sweep, double rate_hz) {
  const double n = static_cast<double>(sweep.ullFrames);
  return std::fabs(sweep.bLinear ? sweep.dA + 2.0 * sweep.dB * n
                                 : sweep.dK * sweep.dC * std::exp(n * sweep.dC)) * rate_hz;
}
