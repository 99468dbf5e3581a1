// SPDX-License-Identifier: MIT
// The correlation against the sum that defines it, taken term by term, for
// lengths that the transforms handle differently (odd, prime, already fast,
// the pattern as long as the signal), with values as large as 32-bit
// samples; and from several threads at once, each with lengths of its own.
#include "numeric/cross_correlation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<double> Samples(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> sample(-2147483648L, 2147483647L);
  std::vector<double> values(count);
  for (double& v : values) v = static_cast<double>(sample(random));
  return values;
}

double SumOfSquares(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v * v;
  return sum;
}

// Empty when the correlation matches the direct sum at every lag, to within
// a billionth of the largest value any lag could have; else the first lag
// that does not, with both values.
std::string Mismatch(const std::vector<double>& pattern, const std::vector<double>& signal) {
  const std::vector<double> got = CrossCorrelate(pattern, signal);
  const std::size_t lags = signal.size() - pattern.size() + 1;
  if (got.size() != lags)
    return std::to_string(got.size()) + " lags, not " + std::to_string(lags);
  const double bound = 1e-9 * std::sqrt(SumOfSquares(pattern) * SumOfSquares(signal));
  for (std::size_t d = 0; d < lags; ++d) {
    double direct = 0;
    for (std::size_t n = 0; n < pattern.size(); ++n) direct += pattern[n] * signal[d + n];
    if (std::abs(got[d] - direct) > bound)
      return "lag " + std::to_string(d) + ": " + std::to_string(got[d]) + ", not " +
             std::to_string(direct);
  }
  return "";
}

TEST(CrossCorrelate, IsTheDirectSumAtEveryLag) {
  const struct { std::size_t pattern, signal; } cases[] = {
      {1, 1},       {1, 2},     {3, 3},      {2, 7},       {5, 11},      {7, 13},
      {16, 17},     {31, 1009}, {64, 1024},  {100, 4801},  {999, 1000},  {1000, 2310},
      {4096, 8291}, {4096, 12288}, {4096, 16383}, {257, 65537},
  };
  unsigned seed = 1;
  for (const auto& c : cases) {
    const std::vector<double> pattern = Samples(c.pattern, seed++);
    const std::vector<double> signal = Samples(c.signal, seed++);
    EXPECT_EQ(Mismatch(pattern, signal), "")
        << "pattern " << c.pattern << ", signal " << c.signal;
  }
}

TEST(CrossCorrelate, NothingWhenThePatternNeverLiesWithinTheSignal) {
  EXPECT_TRUE(CrossCorrelate({}, Samples(10, 1)).empty());
  EXPECT_TRUE(CrossCorrelate(Samples(11, 1), Samples(10, 2)).empty());
  EXPECT_TRUE(CrossCorrelate({}, {}).empty());
}

TEST(CrossCorrelate, ThreadsMayCorrelateAtOnce) {
  // Each thread's lengths are new to the process, so that the threads plan
  // their transforms at the same time.
  constexpr int kThreads = 8;
  std::vector<std::string> mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &mismatches] {
      for (std::size_t i = 0; i < 6 && mismatches[t].empty(); ++i) {
        const std::size_t length = 20000 + 1000 * (6 * t + i) + 2 * i + 1;
        mismatches[t] = Mismatch(Samples(40, t), Samples(length, i));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], "") << "thread " << t;
}

}  // namespace
