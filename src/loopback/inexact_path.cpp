// SPDX-License-Identifier: MIT
#include "loopback/inexact_path.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

// The frequencies the gain is measured at: evenly spaced up to just below
// half the rate.
constexpr int kFrequencies = 48;

// The component of `values` at `hertz`.
std::complex<double> At(std::span<const double> values, double hertz, ULONG rate) {
  const double step = 2 * std::numbers::pi * hertz / rate;
  // Turning the phase by one complex multiplication per sample spares a sine and cosine each time.
  const std::complex<double> turn = std::polar(1.0, -step);
  std::complex<double> phase = 1, sum = 0;
  for (double v : values) {
    sum += v * phase;
    phase *= turn;
  }
  return sum;
}

}  // namespace

InexactPath::InexactPath(ULONG rate)
    : rate_(rate), got_(kFrequencies), power_(kFrequencies) {
  // At a rate of 48000 this gives 480 Hz, 960 Hz and so on up to 23040 Hz; 0 Hz is left out.
  for (int k = 0; k < kFrequencies; ++k) hertz_.push_back(0.48 * rate * (k + 1) / kFrequencies);
}

void InexactPath::AddOffset(std::int64_t start, double offset) {
  const double t = static_cast<double>(start);
  // Blocks must be added in ascending order, since DriftFrames takes the first and last starts as
  // the span.
  if (blocks_ == 0) first_ = t;
  ++blocks_;
  sumT_ += t;
  sumO_ += offset;
  sumTT_ += t * t;
  sumTO_ += t * offset;
  lastT_ = t;
}

void InexactPath::AddResponse(std::span<const double> sent, std::span<const double> got) {
  for (int k = 0; k < kFrequencies; ++k) {
    const std::complex<double> x = At(sent, hertz_[k], rate_), y = At(got, hertz_[k], rate_);
    got_[k] += std::norm(y);
    power_[k] += std::norm(x);
  }
}

double InexactPath::Ppm() const {
  const double n = static_cast<double>(blocks_);
  const double spread = n * sumTT_ - sumT_ * sumT_;
  if (blocks_ < 2 || spread == 0) return 0;
  // The least-squares slope, in frames per frame: starts 0 and 4096 with offsets 10 and 10.4096
  // give 0.0001, so 100 ppm.
  return (n * sumTO_ - sumT_ * sumO_) / spread * 1e6;
}

double InexactPath::DriftFrames() const { return Ppm() * 1e-6 * (lastT_ - first_); }

long InexactPath::Jump(std::int64_t start, double offset) const {
  // One block makes no line.
  if (blocks_ < 2) return 0;
  const double n = static_cast<double>(blocks_);
  // The fitted line passes through the mean start and mean offset, so no intercept is kept. Ask
  // before AddOffset takes the same block, or a jump would bend the line it is measured against.
  const double expected = sumO_ / n + Ppm() * 1e-6 * (static_cast<double>(start) - sumT_ / n);
  // Within most of a frame of the line is the line: a drifting offset
  // passes half frames without a jump.
  const double off = offset - expected;
  return std::abs(off) < 0.75 ? 0 : std::lround(off);
}

double InexactPath::Fraction() const {
  if (blocks_ == 0) return 0;
  const double mean = sumO_ / static_cast<double>(blocks_);
  // Signed, within half a frame: a mean of 10.7 gives -0.3.
  return mean - std::round(mean);
}

std::vector<ResponsePoint> InexactPath::Response() const {
  std::vector<ResponsePoint> response;
  for (int k = 0; k < kFrequencies; ++k) {
    // Nothing sent here means no ratio to take, so the result can hold fewer points than
    // kFrequencies.
    if (power_[k] == 0) continue;
    response.push_back({hertz_[k], 10 * std::log10(got_[k] / power_[k])});
  }
  return response;
}

std::optional<double> InexactPath::FallsAt() const {
  const std::vector<ResponsePoint> response = Response();
  if (response.empty()) return std::nullopt;
  const double reference = response[0].decibels;
  for (std::size_t k = 1; k < response.size(); ++k) {
    if (response[k].decibels > reference - 3) continue;
    const ResponsePoint &a = response[k - 1], &b = response[k];
    // Point a is still above the threshold, so the divisor is positive. With a reference of 0 dB,
    // -1 dB at 9600 Hz and -5 dB at 10080 Hz give 0.5, hence 9840 Hz.
    const double part = (a.decibels - (reference - 3)) / (a.decibels - b.decibels);
    return a.hertz + part * (b.hertz - a.hertz);
  }
  return std::nullopt;
}
