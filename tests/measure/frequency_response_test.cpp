// SPDX-License-Identifier: MIT
// The response read from a synchronised log sweep through known loops: an
// exact one with a delay (flat, its delay to a hundredth of a frame), a
// cascade of biquads (their response from the transfer function's formula
// to 0.02 dB, the -3 dB points found from the formula to 1 %), and a
// polynomial (its 2nd and 3rd harmonics from trigonometry).
#include "measure/frequency_response.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <functional>

#include "numeric/real_fft.h"
#include "synth/sweep.h"
#include "test_signals.h"

namespace {

constexpr std::size_t kStart = 4800;   // the capture's frames before the sweep
constexpr std::size_t kTail = 24000;   // and after it

// An octave below the band and past its top, so that the band stays clear
// of the sweep's ends, and long enough (6 s) that the window before the
// response's peak, halfway to H2's, holds the ringing of its low end: with
// 3 s, a steep high-pass reads 0.1 dB off at 20 Hz.
SWEEP Sweep() {
  return SweepFor({false, 10, 22000, 6000, 48000, 1 << 30});  // at -6 dBFS
}

// The sweep as played, full scale 1.0.
std::vector<double> Played() {
  const SWEEP sweep = Sweep();
  std::vector<LONG> values(sweep.ullFrames);
  SweepValues(sweep, 0, values.data(), static_cast<ULONG>(values.size()));
  std::vector<double> played(values.size());
  for (std::size_t n = 0; n < values.size(); ++n) played[n] = values[n] / 2147483648.0;
  return played;
}

// The capture of the sweep through a loop that delays it by `delay` frames
// and passes each value through `loop` (which may keep a state).
std::vector<double> Captured(std::size_t delay, const std::function<double(double)>& loop) {
  const std::vector<double> played = Played();
  std::vector<double> captured(kStart + played.size() + kTail, 0.0);
  for (std::size_t n = 0; n + kStart + delay < captured.size(); ++n)
    captured[kStart + delay + n] = loop(n < played.size() ? played[n] : 0.0);
  return captured;
}

// The capture through a polynomial applied as an analogue stage before a
// converter would: at four times the rate (the capture interpolated by
// zero-padding its spectrum, so that x^2 and x^3 fold nothing back), then
// cut off at half the rate and decimated.
std::vector<double> OversampledThrough(std::vector<double> values,
                                       const std::function<double(double)>& stage) {
  const std::size_t size = FastLength(values.size()), wide = 4 * size;
  values.resize(size, 0.0);
  std::vector<std::complex<double>> spectrum = RealSpectrum(values, size);
  spectrum.resize(wide / 2 + 1, 0.0);
  std::vector<double> oversampled = RealFromSpectrum(spectrum, wide);
  for (double& v : oversampled) v = stage(v / static_cast<double>(size));
  spectrum = RealSpectrum(oversampled, wide);
  spectrum.resize(size / 2 + 1);
  spectrum.back() = 0.0;
  values = RealFromSpectrum(spectrum, size);
  for (double& v : values) v /= static_cast<double>(wide);
  return values;
}

// A biquad of the cookbook (R. Bristow-Johnson, "Cookbook formulae for audio
// EQ biquad filter coefficients"), low- or high-pass at Q = 1 / sqrt 2: a
// Butterworth section, -3.01 dB at f0.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  static Biquad Pass(bool high, double f0) {
    const double w = 2 * std::numbers::pi * f0 / kRate, alpha = std::sin(w) / std::sqrt(2.0);
    const double c = std::cos(w), a0 = 1 + alpha;
    const double b1 = high ? -(1 + c) : 1 - c, b0 = high ? (1 + c) / 2 : (1 - c) / 2;
    return {b0 / a0, b1 / a0, b0 / a0, -2 * c / a0, (1 - alpha) / a0};
  }
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
  std::complex<double> At(double f) const {
    const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * f / kRate);
    return (b0 + b1 * z + b2 * z * z) / (1.0 + a1 * z + a2 * z * z);
  }
  double Db(double f) const { return 20 * std::log10(std::abs(At(f))); }
};

TEST(FrequencyResponse, AnExactLoopIsFlatWithItsDelay) {
  const FrequencyResponse response =
      MeasureFrequencyResponse(Captured(37, [](double x) { return x; }), kStart, Sweep(), kRate);
  EXPECT_NEAR(response.delay_frames, 37.0, 0.01);
  EXPECT_NEAR(response.latency_ms, 37.0 / 48.0, 0.001);
  EXPECT_EQ(response.band.from_hz, 20.0);
  EXPECT_EQ(response.band.to_hz, 20000.0);
  EXPECT_NEAR(response.reference_gain_db, 0.0, 0.001);
  EXPECT_LT(response.deviation_plus_db, 0.001);
  EXPECT_GT(response.deviation_minus_db, -0.001);
  EXPECT_FALSE(response.low_3db_hz.has_value());
  EXPECT_FALSE(response.high_3db_hz.has_value());
  ASSERT_EQ(response.level.frequency_hz.size(), response.phase_degrees.size());
  // 20 Hz to 20 kHz at 48 points an octave, fewer where the bins are wider.
  const std::vector<double>& f = response.level.frequency_hz;
  EXPECT_GE(f.front(), 20.0);
  EXPECT_LE(f.back(), 20000.0);
  EXPECT_GT(f.size(), 400u);
  EXPECT_TRUE(std::is_sorted(f.begin(), f.end()) && std::adjacent_find(f.begin(), f.end()) == f.end());
  EXPECT_NEAR(f[f.size() - 2] / f[f.size() - 1], std::exp2(-1.0 / 48), 0.001);
  for (double phase : response.phase_degrees) EXPECT_NEAR(phase, 0.0, 0.05);
  EXPECT_LT(response.h2.highest_db, -100.0);
  EXPECT_LT(response.h3.highest_db, -100.0);
}

TEST(FrequencyResponse, ReadsABiquadCascadeAndItsMinus3DbPoints) {
  for (auto [low, high, gain] : {std::tuple{100.0, 15000.0, 1.0}, std::tuple{40.0, 8000.0, 0.3}}) {
    Biquad high_pass = Biquad::Pass(true, low), low_pass = Biquad::Pass(false, high);
    const Biquad hp = high_pass, lp = low_pass;
    const auto expected = [&](double f) { return hp.Db(f) + lp.Db(f) - hp.Db(1000) - lp.Db(1000); };
    const FrequencyResponse response = MeasureFrequencyResponse(
        Captured(5, [&](double x) { return gain * low_pass(high_pass(x)); }), kStart, Sweep(), kRate);
    EXPECT_NEAR(response.reference_gain_db, 20 * std::log10(gain) + hp.Db(1000) + lp.Db(1000), 0.01);
    double lowest = INFINITY;
    for (std::size_t i = 0; i < response.level.frequency_hz.size(); ++i) {
      const double f = response.level.frequency_hz[i];
      ASSERT_NEAR(response.level.level_db[i], expected(f), 0.02) << f << " Hz";
      lowest = std::min(lowest, expected(f));
      // The phase with the delay read (the 5 frames and the cascade's own
      // peak's) taken out.
      const double radians = std::arg(hp.At(f) * lp.At(f)) +
                             2 * std::numbers::pi * f * (response.delay_frames - 5) / kRate;
      const double degrees = std::remainder(radians * 180 / std::numbers::pi, 360.0);
      if (expected(f) > -3) {
        ASSERT_NEAR(std::remainder(response.phase_degrees[i] - degrees, 360.0), 0.0, 0.05) << f << " Hz";
      }
    }
    EXPECT_NEAR(response.deviation_minus_db, lowest, 0.02);
    EXPECT_NEAR(response.deviation_plus_db, 0.0, 0.02);
    // The formula's -3 dB points, by bisection on a log scale.
    const auto crossing = [&](double from, double to) {
      for (int i = 0; i < 100; ++i) {
        const double middle = std::sqrt(from * to);
        ((expected(middle) > -3) == (expected(from) > -3) ? from : to) = middle;
      }
      return from;
    };
    ASSERT_TRUE(response.low_3db_hz.has_value());
    ASSERT_TRUE(response.high_3db_hz.has_value());
    EXPECT_NEAR(*response.low_3db_hz, crossing(20, 1000), crossing(20, 1000) * 0.01);
    EXPECT_NEAR(*response.high_3db_hz, crossing(1000, 20000), crossing(1000, 20000) * 0.01);
  }
}

TEST(FrequencyResponse, SeparatesAPolynomialsHarmonics) {
  // y = x + b x^2 + c x^3 of x = A sin: the 2nd harmonic b A / 2 of the
  // fundamental, the 3rd c A^2 / 4.
  const double a = 0.5, b = 0.002, c = 0.004;
  const FrequencyResponse response = MeasureFrequencyResponse(
      Captured(0, [&](double x) { return x + b * x * x + c * x * x * x; }), kStart, Sweep(), kRate);
  const auto near = [](const HarmonicResponse& harmonic, double expected_db) {
    for (std::size_t i = 0; i < harmonic.level.frequency_hz.size(); ++i) {
      const double f = harmonic.level.frequency_hz[i];
      if (f < 50 || f > 5000) continue;
      ASSERT_NEAR(harmonic.level.level_db[i], expected_db, 0.5) << harmonic.order << " at " << f << " Hz";
    }
  };
  near(response.h2, 20 * std::log10(b * a / 2));
  near(response.h3, 20 * std::log10(c * a * a / 4));
  // Reported up to where the harmonic reaches the band's edge.
  EXPECT_LE(response.h2.level.frequency_hz.back(), 10000.0);
  EXPECT_GT(response.h2.level.frequency_hz.back(), 9500.0);
  EXPECT_LE(response.h3.level.frequency_hz.back() * 3, 20000.0);
  // The fundamental's response stays flat: 3 c A^3 / 4 adds little.
  EXPECT_LT(response.deviation_plus_db - response.deviation_minus_db, 0.05);
}

TEST(FrequencyResponse, KeepsEachHarmonicInItsOwnWindow) {
  // Made as a converter would make them, H2 of the sweep's top octaves is cut
  // off at half the rate; what is left of it must not spread into H3's
  // window. x^2 alone has no 3rd harmonic at all (below 50 Hz, H2's first
  // cycles, where the sweep's inverse in closed form is least exact, leave
  // up to -130 dB in H3's window).
  const double a = 0.5;
  const struct {
    double b, c;
  } cases[] = {{0.01, 0.0}, {0.01, 0.003}};
  for (auto [b, c] : cases) {
    const FrequencyResponse response = MeasureFrequencyResponse(
        OversampledThrough(Captured(0, [](double x) { return x; }),
                           [&](double x) { return x + b * x * x + c * x * x * x; }),
        kStart, Sweep(), kRate);
    for (const HarmonicResponse* harmonic : {&response.h2, &response.h3}) {
      const double coefficient = harmonic->order == 2 ? b * a / 2 : c * a * a / 4;
      ASSERT_FALSE(harmonic->level.frequency_hz.empty());
      for (std::size_t i = 0; i < harmonic->level.frequency_hz.size(); ++i) {
        const double f = harmonic->level.frequency_hz[i], db = harmonic->level.level_db[i];
        if (coefficient == 0) {
          if (f >= 50) {
            ASSERT_LT(db, -140.0) << "H" << harmonic->order << " at " << f << " Hz";
          }
        } else {
          ASSERT_NEAR(db, 20 * std::log10(coefficient), 0.5) << "H" << harmonic->order << " at " << f << " Hz";
        }
      }
    }
  }
}

}  // namespace
