// SPDX-License-Identifier: MIT
#include "measure/sweep_deconvolution.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "numeric/real_fft.h"
#include "synth/sweep_inverse.h"

namespace {

using Complex = std::complex<double>;

// The linear convolution of a and b by transforms of `size` >= a + b - 1
// values, its first `count` values.
std::vector<double> Convolve(std::span<const double> a, const std::vector<Complex>& b_spectrum,
                             std::size_t size, std::size_t count) {
  std::vector<Complex> product = RealSpectrum(a, size);
  for (std::size_t k = 0; k < product.size(); ++k) product[k] *= b_spectrum[k];
  std::vector<double> values = RealFromSpectrum(product, size);
  values.resize(count);
  for (double& v : values) v /= static_cast<double>(size);
  return values;
}

// The synchronised log sweep's inverse in closed form, bin by bin over
// `size`, delayed N - 1 frames. The sweep sin(2 pi k (e^(n c) - 1)) has, by
// the stationary phase, the spectrum A / 2 sqrt(|L| / f) e^(i (2 pi f L
// (1 - ln(f / f1)) - pi / 2 + sgn(L) pi / 4)) at f cycles a frame, L = 1 / c
// frames, f1 = k c, A its peak; the inverse is its reciprocal (for L > 0
// the 2 sqrt(f / L) e^(-i 2 pi f L (1 - ln(f / f1)) + i pi / 4) of Novak et
// al. 2015, over A).
std::vector<Complex> LogSweepInverseSpectrum(const SWEEP& sweep, std::size_t size) {
  const double frames_per_e = 1.0 / sweep.dC, start = sweep.dK * sweep.dC;
  const double peak = sweep.dPeak / 2147483648.0;
  const double delay = static_cast<double>(sweep.ullFrames - 1);
  const double quarter = std::numbers::pi / 2 - (frames_per_e > 0 ? 1 : -1) * std::numbers::pi / 4;
  std::vector<Complex> inverse(size / 2 + 1, 0.0);
  for (std::size_t k = 1; k < inverse.size(); ++k) {
    const double f = static_cast<double>(k) / static_cast<double>(size);
    // In turns, less whole ones, so that the angle keeps its precision.
    const double turns = f * frames_per_e * (1.0 - std::log(f / start)) + f * delay;
    inverse[k] = std::polar(2.0 / peak * std::sqrt(f / std::fabs(frames_per_e)),
                            quarter - 2.0 * std::numbers::pi * (turns - std::floor(turns)));
  }
  return inverse;
}

// A linear sweep's inverse: the time-reversed one of synth/sweep_inverse.h,
// transformed.
std::vector<Complex> LinearSweepInverseSpectrum(const SWEEP& sweep, std::size_t size) {
  std::vector<float> values(sweep.ullFrames);
  SweepInverseValues(sweep, 0, values.data(), static_cast<ULONG>(values.size()));
  return RealSpectrum(std::vector<double>(values.begin(), values.end()), size);
}

}  // namespace

SweepDeconvolution DeconvolveSweep(std::span<const double> captured, const SWEEP& sweep) {
  const std::size_t frames = sweep.ullFrames;
  std::vector<LONG> played_values(frames);
  SweepValues(sweep, sweep.ullLeadFrames, played_values.data(), static_cast<ULONG>(frames));
  std::vector<double> played(frames);
  for (std::size_t n = 0; n < frames; ++n) played[n] = played_values[n] / 2147483648.0;

  const std::size_t size = FastLength(std::max(captured.size(), frames) + frames - 1);
  const std::vector<Complex> of_inverse =
      sweep.bLinear ? LinearSweepInverseSpectrum(sweep, size) : LogSweepInverseSpectrum(sweep, size);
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
