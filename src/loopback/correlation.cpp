// SPDX-License-Identifier: MIT
#include "loopback/correlation.h"

#include <fftw3.h>

#include <algorithm>
#include <complex>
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
// The non-negative frequencies of `size` reals, all that a real transform keeps.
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

bool OnlyFactorsUpTo7(std::size_t n) {
  for (std::size_t factor : {2, 3, 5, 7})
    while (n % factor == 0) n /= factor;
  return n == 1;
}

// The first length from `least` on that FFTW transforms fast: a product of
// 2, 3, 5 and 7, and even (a real transform of an odd length takes about
// twice as long).
std::size_t FastLength(std::size_t least) {
  while (least % 2 != 0 || !OnlyFactorsUpTo7(least)) ++least;
  return least;
}

// The transform of `values`, padded with zeros to `size`, into `spectrum`.
void Transform(const Plans& plans, std::span<const double> values, std::size_t size,
               double* reals, fftw_complex* spectrum) {
  std::copy(values.begin(), values.end(), reals);
  std::fill(reals + values.size(), reals + size, 0.0);
  fftw_execute_dft_r2c(plans.forward, reals, spectrum);
}

}  // namespace

std::vector<double> CrossCorrelate(std::span<const double> pattern,
                                   std::span<const double> signal) {
  if (pattern.empty() || signal.size() < pattern.size()) return {};
  // The transforms correlate circularly; no lag wraps around as long as the
  // length holds the signal, since pattern[n] meets signal[d + n] only for
  // d + n within the signal.
  const std::size_t size = FastLength(signal.size());
  const Plans plans = PlansFor(size);
  const RealArray reals = Reals(size);
  const SpectrumArray of_pattern = Spectrum(size), of_signal = Spectrum(size);
  Transform(plans, pattern, size, reals.get(), of_pattern.get());
  Transform(plans, signal, size, reals.get(), of_signal.get());
  // The signal's spectrum times the pattern's conjugate is the spectrum of
  // the correlation.
  for (std::size_t k = 0; k < size / 2 + 1; ++k) {
    auto& s = reinterpret_cast<std::complex<double>&>(of_signal[k]);
    s *= std::conj(reinterpret_cast<const std::complex<double>&>(of_pattern[k]));
  }
  fftw_execute_dft_c2r(plans.backward, of_signal.get(), reals.get());
  std::vector<double> result(signal.size() - pattern.size() + 1);
  for (std::size_t d = 0; d < result.size(); ++d)
    result[d] = reals[d] / static_cast<double>(size);
  return result;
}
