// SPDX-License-Identifier: MIT
#include "loopback/alignment.h"

#include <algorithm>
#include <cmath>

#include "numeric/cross_correlation.h"

namespace {

// Finds where a sent signal lies in a captured one, first as a whole, then block by block.
// FindMarkerExactly looks for an identical copy of the marker at the start of the sent channels;
// FindMarkerByCorrelation scores the possible delays and so also works on altered samples.
// FollowBlocks starts from a known offset and tracks it to a fraction of a frame, each block
// searched around the place of the one before. The sent channels must hold at least as many frames
// as the marker, because Scaled and the comparisons do not check lengths.
std::vector<double> Scaled(const Channel& channel, std::size_t first, std::size_t count,
                           int sign = 1) {
  std::vector<double> values(count);
  for (std::size_t i = 0; i < count; ++i)
    values[i] = sign * static_cast<double>(channel[first + i]);
  return values;
}

// Whether the peak of `values` at `at` stands alone: both neighbours below
// half of it.
bool Sharp(const std::vector<double>& values, std::size_t at) {
  const double peak = values[at];
  // A neighbour beyond either end of the values counts as low, so a peak at the edge can still be
  // sharp.
  return peak > 0 && (at == 0 || values[at - 1] < peak / 2) &&
         (at + 1 >= values.size() || values[at + 1] < peak / 2);
}

// The peak of `values` at `at`, to a fraction. A sharp one by the centroid of
// it and its neighbours (their negative parts left out): a capture between
// two frames of white noise correlates with both in proportion to how near
// it lies to each. A broad one by the parabola through the three.
double Refined(const std::vector<double>& values, std::size_t at) {
  // At an edge a neighbour is missing, and a peak of 0 or less has no shape to refine, so the
  // whole index is returned.
  if (at == 0 || at + 1 >= values.size() || values[at] <= 0) return static_cast<double>(at);
  const double before = values[at - 1], peak = values[at], after = values[at + 1];
  if (Sharp(values, at)) {
    const double low = std::max(0.0, before), high = std::max(0.0, after);
    // With 20, 100 and 40 around the peak, the shift is (40 - 20) / 160 = 0.125 of a frame towards
    // the larger neighbour.
    return static_cast<double>(at) + (high - low) / (low + peak + high);
  }
  // Negative where the three values bend downwards. Otherwise there is no top to find, and a flat
  // run would divide by zero. With 80, 100 and 90, curve is -30 and the shift is 0.5 * -10 / -30,
  // about 0.17.
  const double curve = before - 2 * peak + after;
  if (curve >= 0) return static_cast<double>(at);
  return static_cast<double>(at) + 0.5 * (before - after) / curve;
}

}  // namespace

std::optional<Placement> FindByCorrelation(std::span<const Channel> sent,
                                           std::span<const Channel> got, ULONG marker,
                                           ULONG probe, std::size_t window) {
  if (got.empty() || marker == 0) return std::nullopt;
  const std::size_t length = std::min(window, got[0].size());
  if (length < marker) return std::nullopt;
  // The capture in parts of kPart lags each, overlapping by a marker, so
  // that a long capture is transformed in pieces of a steady size.
  constexpr std::size_t kPart = 1 << 16;
  std::vector<std::vector<double>> patterns;
  for (const Channel& s : sent) patterns.push_back(Scaled(s, probe, marker));
  double best = 0;
  std::optional<Placement> placement;
  std::vector<double> score, power;
  for (std::size_t from = 0; from + marker <= length; from += kPart) {
    const std::size_t to = std::min(length, from + kPart + marker - 1);
    score.assign(to - from - marker + 1, 0.0);
    power.assign(score.size(), 0.0);
    for (const Channel& g : got) {
      const std::vector<double> part = Scaled(g, from, to - from);
      for (const std::vector<double>& pattern : patterns) {
        const std::vector<double> correlation = CrossCorrelate(pattern, part);
        for (std::size_t d = 0; d < score.size(); ++d) score[d] += correlation[d] * correlation[d];
      }
      // The power of each `marker` frames of the part, summed as it slides.
      double sum = 0;
      for (std::size_t i = 0; i < part.size(); ++i) {
        sum += part[i] * part[i];
        if (i >= marker) sum -= part[i - marker] * part[i - marker];
        if (i + 1 >= marker) power[i + 1 - marker] += sum;
      }
    }
    // Scored against the power where it lies, so that a match behind a
    // steep filter, which keeps little of the pattern's power, still
    // outscores a louder signal elsewhere that shares none of its shape.
    // Stretches far below the part's loudest are taken as silence: there
    // the sliding sum holds only its rounding.
    const double silence = 1e-10 * *std::max_element(power.begin(), power.end());
    for (std::size_t d = 0; d < score.size(); ++d)
      score[d] = power[d] > silence ? score[d] / power[d] : 0;
    const auto top = std::max_element(score.begin(), score.end());
    if (*top <= best) continue;
    best = *top;
    placement = Placement{static_cast<long>(from) + (top - score.begin()) - static_cast<long>(probe),
                          probe};
  }
  return placement;
}

std::vector<BlockOffset> FollowBlocks(const Channel& sent, int sign, const Channel& got,
                                      long offset, ULONG from, ULONG to) {
  std::vector<BlockOffset> blocks;
  auto previous = static_cast<double>(offset);
  const auto captured = static_cast<long>(got.size());
  const std::size_t first = (std::size_t{from} + kBlockFrames - 1) / kBlockFrames * kBlockFrames;
  const std::size_t end = std::min<std::size_t>(to, sent.size());
  for (std::size_t start = first; start + kBlockFrames <= end; start += kBlockFrames) {
    const long expected = std::lround(previous) + static_cast<long>(start);
    const long low = std::max(0L, expected - static_cast<long>(kBlockFrames));
    const long high = std::min(captured, expected + 2 * static_cast<long>(kBlockFrames));
    if (high - low < static_cast<long>(kBlockFrames) ||
        expected + static_cast<long>(kBlockFrames) > captured)
      break;
    const std::vector<double> correlation = CrossCorrelate(
        Scaled(sent, start, kBlockFrames, sign),
        Scaled(got, static_cast<std::size_t>(low), static_cast<std::size_t>(high - low)));
    const auto peak = static_cast<std::size_t>(
        std::max_element(correlation.begin(), correlation.end()) - correlation.begin());
    const double at = static_cast<double>(low) + Refined(correlation, peak);
    blocks.push_back(
        {static_cast<ULONG>(start), at - static_cast<double>(start), Sharp(correlation, peak)});
    previous = blocks.back().offset;
  }
  return blocks;
}
