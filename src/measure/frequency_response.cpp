// SPDX-License-Identifier: MIT
#include "measure/frequency_response.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "measure/sweep_deconvolution.h"
#include "numeric/real_fft.h"

namespace {

using Complex = std::complex<double>;

// A stretch of an impulse response: `before` frames before `centre` to
// `after` frames after it, faded in over the first half of `before` and
// out over the last half of `after` by half a Hann window each.
struct Cut {
  std::ptrdiff_t before;
  std::ptrdiff_t after;
};

double Taper(std::ptrdiff_t i, std::ptrdiff_t length) {
  if (length <= 0 || i >= length) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(length));
}

// The spectrum of the cut around `centre`, transformed over `size` values
// (values outside the response read as 0).
std::vector<Complex> CutSpectrum(const std::vector<double>& response, std::ptrdiff_t centre, Cut cut,
                                 std::size_t size) {
  const std::ptrdiff_t length = cut.before + cut.after + 1;
  const std::ptrdiff_t fade_in = cut.before / 2, fade_out = cut.after / 2;
  std::vector<double> values(static_cast<std::size_t>(length), 0.0);
  for (std::ptrdiff_t i = 0; i < length; ++i) {
    const std::ptrdiff_t j = centre - cut.before + i;
    if (j < 0 || j >= static_cast<std::ptrdiff_t>(response.size())) continue;
    values[static_cast<std::size_t>(i)] =
        response[static_cast<std::size_t>(j)] * Taper(i, fade_in) * Taper(length - 1 - i, fade_out);
  }
  return RealSpectrum(values, size);
}

// A response's ratio to the reference's, both cut alike, bin by bin.
struct Ratio {
  std::vector<Complex> values;
  double bin_hz;
};

Ratio CutRatio(const SweepDeconvolution& deconvolved, std::ptrdiff_t captured_centre,
               std::ptrdiff_t reference_centre, Cut cut, double rate_hz) {
  const std::size_t size = FastLength(static_cast<std::size_t>(cut.before + cut.after + 1));
  Ratio ratio{CutSpectrum(deconvolved.captured, captured_centre, cut, size),
              rate_hz / static_cast<double>(size)};
  const std::vector<Complex> reference = CutSpectrum(deconvolved.reference, reference_centre, cut, size);
  for (std::size_t k = 0; k < ratio.values.size(); ++k) ratio.values[k] /= reference[k];
  return ratio;
}

std::size_t BinAt(const Ratio& ratio, double frequency_hz) {
  const double bin = std::round(frequency_hz / ratio.bin_hz);
  return static_cast<std::size_t>(std::clamp(bin, 0.0, static_cast<double>(ratio.values.size() - 1)));
}

double DbAt(const Ratio& ratio, double frequency_hz) {
  return 20.0 * std::log10(std::abs(ratio.values[BinAt(ratio, frequency_hz)]));
}

// The frequencies of the curves: the bins of `ratio` nearest to
// kResponsePointsPerOctave points an octave from the band's lower edge to
// its upper one, each bin once, within the band. Where the bins are wider
// than the points (at low frequencies) there are fewer: a bin's own
// frequency is given, never a point between bins.
std::vector<double> CurveFrequencies(const Ratio& ratio, Band band) {
  std::vector<double> frequencies;
  const double first = std::ceil(band.from_hz / ratio.bin_hz), last = std::floor(band.to_hz / ratio.bin_hz);
  for (int i = 0;; ++i) {
    const double f = band.from_hz * std::exp2(static_cast<double>(i) / kResponsePointsPerOctave);
    if (f > band.to_hz * (1 + 1e-12)) break;
    const double bin_frequency = std::clamp(std::round(f / ratio.bin_hz), first, last) * ratio.bin_hz;
    if (frequencies.empty() || bin_frequency > frequencies.back()) frequencies.push_back(bin_frequency);
  }
  return frequencies;
}

// Where the level, relative to `reference_db`, first falls to -3 dB going
// from kResponseReferenceHz by `step` bins (-1 down, +1 up) while within
// [from_hz, to_hz]: interpolated on a log frequency scale between the last
// bin above and the first at or below.
std::optional<double> ThreeDbPoint(const Ratio& ratio, double reference_db, double from_hz,
                                   double to_hz, int step) {
  const auto db = [&](std::size_t k) { return 20.0 * std::log10(std::abs(ratio.values[k])) - reference_db; };
  std::size_t k = BinAt(ratio, kResponseReferenceHz);
  for (;;) {
    const std::size_t next = k + static_cast<std::size_t>(step);
    const double f = static_cast<double>(next) * ratio.bin_hz;
    if (next == 0 || next >= ratio.values.size() || f < from_hz || f > to_hz) return std::nullopt;
    if (db(next) <= -3.0) {
      const double f0 = static_cast<double>(k) * ratio.bin_hz, d0 = db(k), d1 = db(next);
      const double share = (d0 + 3.0) / (d0 - d1);
      return std::exp(std::log(f0) + share * (std::log(f) - std::log(f0)));
    }
    k = next;
  }
}

// Harmonic h's response at its arrival, `shift` frames before the linear
// one's. The reference's own value there (what the sweep and its inverse
// leave at that time: their spread near the sweep's ends and the cross
// terms of the sweep's negative frequencies) passed through the linear
// response is what an undistorting loop would show there, and is taken
// away; what is left is divided by the reference's linear response cut
// alike.
HarmonicResponse HarmonicOf(int order, const SweepDeconvolution& deconvolved, std::ptrdiff_t at,
                            std::ptrdiff_t reference_peak, double frames_per_e,
                            const Ratio& linear, const std::vector<double>& grid, double to_hz,
                            double rate_hz) {
  HarmonicResponse harmonic{order, {}, -INFINITY, 0.0};
  const double h = order;
  // Halfway to the next harmonic's arrival and to the previous one's.
  const Cut cut{static_cast<std::ptrdiff_t>(frames_per_e * std::log((h + 1) / h) / 2),
                static_cast<std::ptrdiff_t>(frames_per_e * std::log(h / (h - 1)) / 2)};
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(std::llround(frames_per_e * std::log(h)));
  const std::size_t size = FastLength(static_cast<std::size_t>(cut.before + cut.after + 1));
  const double bin_hz = rate_hz / static_cast<double>(size);
  const std::vector<Complex> captured = CutSpectrum(deconvolved.captured, at - shift, cut, size);
  const std::vector<Complex> leak = CutSpectrum(deconvolved.reference, reference_peak - shift, cut, size);
  const std::vector<Complex> reference = CutSpectrum(deconvolved.reference, reference_peak, cut, size);
  const auto response_at = [&](double frequency) {
    const std::size_t k = static_cast<std::size_t>(
        std::clamp(std::round(frequency / bin_hz), 0.0, static_cast<double>(size / 2)));
    return (captured[k] - linear.values[BinAt(linear, frequency)] * leak[k]) / reference[k];
  };
  for (double f : grid) {
    if (h * f > to_hz) break;
    const double db = 20.0 * std::log10(std::abs(response_at(h * f))) - DbAt(linear, f);
    harmonic.level.frequency_hz.push_back(f);
    harmonic.level.level_db.push_back(db);
    if (db > harmonic.highest_db) {
      harmonic.highest_db = db;
      harmonic.highest_at_hz = f;
    }
  }
  return harmonic;
}

}  // namespace

FrequencyResponse MeasureFrequencyResponse(std::span<const double> captured,
                                           std::size_t sweep_start, const SWEEP& sweep,
                                           double rate_hz) {
  const std::ptrdiff_t frames = static_cast<std::ptrdiff_t>(sweep.ullFrames);
  const std::ptrdiff_t expected = static_cast<std::ptrdiff_t>(sweep_start) + frames - 1;
  const std::ptrdiff_t end = static_cast<std::ptrdiff_t>(captured.size());
  if (end <= expected)
    return {{}, {}, {}, -INFINITY, NAN, NAN, std::nullopt, std::nullopt, NAN, NAN,
            {2, {}, -INFINITY, 0.0}, {3, {}, -INFINITY, 0.0}};
  const SweepDeconvolution deconvolved = DeconvolveSweep(captured, sweep);
  // L, the frames in which the log sweep's frequency grows e times.
  const double frames_per_e = sweep.bLinear ? 0.0 : 1.0 / std::fabs(sweep.dC);
  const std::ptrdiff_t before =
      sweep.bLinear ? std::min<std::ptrdiff_t>(frames - 1, static_cast<std::ptrdiff_t>(rate_hz / 100))
                    : static_cast<std::ptrdiff_t>(frames_per_e * std::numbers::ln2 / 2);

  // The linear response's peak: the largest value from halfway to H2's on.
  std::ptrdiff_t at = std::clamp<std::ptrdiff_t>(expected - before, 0, std::max<std::ptrdiff_t>(end - 1, 0));
  for (std::ptrdiff_t j = at; j < end; ++j)
    if (std::fabs(deconvolved.captured[static_cast<std::size_t>(j)]) >
        std::fabs(deconvolved.captured[static_cast<std::size_t>(at)]))
      at = j;
  double fraction = 0;
  if (at > 0 && at + 1 < end) {
    const double b = deconvolved.captured[static_cast<std::size_t>(at - 1)],
                 p = deconvolved.captured[static_cast<std::size_t>(at)],
                 a = deconvolved.captured[static_cast<std::size_t>(at + 1)];
    if (b - 2 * p + a != 0) fraction = (b - a) / (2 * (b - 2 * p + a));
  }
  const double peak = static_cast<double>(at) + fraction;

  FrequencyResponse response{};
  response.delay_frames = peak - static_cast<double>(expected);
  response.latency_ms = 1000.0 * response.delay_frames / rate_hz;
  const double start_hz = SweepStartHz(sweep, rate_hz);
  // Below the last 1/24 octave, where the sweep fades out.
  const double end_hz = std::min(SweepEndHz(sweep, rate_hz) * std::exp2(-1.0 / 24), rate_hz / 2);
  response.band = {std::max(20.0, std::min(start_hz, end_hz)), std::min(20000.0, end_hz)};

  const Cut cut{before, std::max<std::ptrdiff_t>(end - 1 - at, 0)};
  // With the whole frames of the delay taken out (as the harmonics' cuts
  // take them out), and also the fraction, for the phase.
  const Ratio linear = CutRatio(deconvolved, at, frames - 1, cut, rate_hz);
  Ratio undelayed = linear;
  for (std::size_t k = 0; k < undelayed.values.size(); ++k)
    undelayed.values[k] *= std::polar(1.0, 2.0 * std::numbers::pi * static_cast<double>(k) *
                                               linear.bin_hz / rate_hz * fraction);

  response.reference_gain_db = DbAt(linear, kResponseReferenceHz);
  const std::vector<double> grid = CurveFrequencies(linear, response.band);
  response.deviation_plus_db = -INFINITY;
  response.deviation_minus_db = INFINITY;
  for (double f : grid) {
    const double db = DbAt(linear, f) - response.reference_gain_db;
    response.level.frequency_hz.push_back(f);
    response.level.level_db.push_back(db);
    response.phase_degrees.push_back(std::arg(undelayed.values[BinAt(undelayed, f)]) * 180.0 / std::numbers::pi);
    response.deviation_plus_db = std::max(response.deviation_plus_db, db);
    response.deviation_minus_db = std::min(response.deviation_minus_db, db);
  }
  response.low_3db_hz = ThreeDbPoint(linear, response.reference_gain_db, start_hz, end_hz, -1);
  response.high_3db_hz = ThreeDbPoint(linear, response.reference_gain_db, start_hz, end_hz, +1);
  if (!sweep.bLinear) {
    response.h2 = HarmonicOf(2, deconvolved, at, frames - 1, frames_per_e, linear, grid,
                             response.band.to_hz, rate_hz);
    response.h3 = HarmonicOf(3, deconvolved, at, frames - 1, frames_per_e, linear, grid,
                             response.band.to_hz, rate_hz);
  } else {
    response.h2 = {2, {}, -INFINITY, 0.0};
    response.h3 = {3, {}, -INFINITY, 0.0};
  }
  return response;
}
