// SPDX-License-Identifier: MIT
#include "numeric/real_fft.h"

#include <fftw3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Arrays from fftw_malloc, aligned as FFTW's plans expect of every array
// they are executed on.
struct FftwFree {
  void operator()(void* p) const { fftw_free(p); }
};
using RealArray = std::unique_ptr<double[], FftwFree>;
using SpectrumArray = std::unique_ptr<fftw_complex[], FftwFree>;

RealArray Reals(std::size_t size) { return RealArray(fftw_alloc_real(size)); }
SpectrumArray Spectrum(std::size_t size) { return SpectrumArray(fftw_alloc_complex(size / 2 + 1)); }

// The transforms of one length, real to complex and back.
struct Plans {
  fftw_plan forward;
  fftw_plan backward;
};

// Each length is planned once and kept for the process. FFTW's planner is
// not thread-safe, so planning is done under a lock; executing a plan on
// arrays of its own is safe from any thread. A plan by estimate takes a few
// milliseconds and is the same on every run, so a capture always gives the
// same figures; one by measurement takes seconds for each length (more than
// a whole check) and gains less than half of the transforms' time.
class PlanCache {
 public:
  ~PlanCache() {
    for (auto& [size, plans] : plans_) {
      fftw_destroy_plan(plans.forward);
      fftw_destroy_plan(plans.backward);
    }
  }

  Plans For(std::size_t size) {
    const std::lock_guard lock(mutex_);
    auto found = plans_.find(size);
    if (found == plans_.end()) {
      // Only the arrays' alignment and placement are planned for: with
      // FFTW_ESTIMATE they are not touched, and are not needed again.
      const RealArray reals = Reals(size);
      const SpectrumArray spectrum = Spectrum(size);
      const int n = static_cast<int>(size);
      const Plans plans{fftw_plan_dft_r2c_1d(n, reals.get(), spectrum.get(), FFTW_ESTIMATE),
                        fftw_plan_dft_c2r_1d(n, spectrum.get(), reals.get(), FFTW_ESTIMATE)};
      found = plans_.emplace(size, plans).first;
    }
    return found->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::size_t, Plans> plans_;
};

Plans PlansFor(std::size_t size) {
  static PlanCache cache;
  return cache.For(size);
}

// A real transform of an odd length takes about twice as long.
bool IsFast(std::size_t n) {
  if (n == 0 || n % 2 != 0) return false;
  for (std::size_t factor : {2, 3, 5, 7})
    while (n % factor == 0) n /= factor;
  return n == 1;
}

}  // namespace

std::size_t FastLength(std::size_t least) {
  while (!IsFast(least)) ++least;
  return least;
}

std::size_t FastLengthAtMost(std::size_t most) {
  while (most >= 2 && !IsFast(most)) --most;
  return most < 2 ? 0 : most;
}

std::vector<std::complex<double>> RealSpectrum(std::span<const double> values, std::size_t size) {
  const Plans plans = PlansFor(size);
  const RealArray reals = Reals(size);
  const SpectrumArray spectrum = Spectrum(size);
  std::copy(values.begin(), values.end(), reals.get());
  std::fill(reals.get() + values.size(), reals.get() + size, 0.0);
  fftw_execute_dft_r2c(plans.forward, reals.get(), spectrum.get());
  const auto* first = reinterpret_cast<const std::complex<double>*>(spectrum.get());
  return std::vector<std::complex<double>>(first, first + size / 2 + 1);
}

std::vector<double> RealFromSpectrum(std::span<const std::complex<double>> spectrum,
                                     std::size_t size) {
  const Plans plans = PlansFor(size);
  const SpectrumArray in = Spectrum(size);
  const RealArray reals = Reals(size);
  std::copy(spectrum.begin(), spectrum.end(), reinterpret_cast<std::complex<double>*>(in.get()));
  // The backward transform overwrites its input; the copy keeps the caller's.
  fftw_execute_dft_c2r(plans.backward, in.get(), reals.get());
  return std::vector<double>(reals.get(), reals.get() + size);
}
