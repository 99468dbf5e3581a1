// SPDX-License-Identifier: MIT
#include "loopback/path_model.h"

#include <algorithm>

namespace {

// A source below this gain (-40 dB), or a tenth of the strongest, is not
// counted as part of a channel.
constexpr double kLeastSource = 0.01;
// The part of a channel's sound its sources must explain for the channel to
// carry the signal at all.
constexpr double kLeastExplained = 0.1;
// Gains this close to 1 are 1: what is left is rounding, told by the bits.
constexpr double kUnity = 1e-5;

// The solution of the normal equations `system` (each row its coefficients,
// then what it equals), by elimination.
std::vector<double> Solved(std::vector<std::vector<double>> system) {
  const std::size_t n = system.size();
  for (std::size_t a = 0; a < n; ++a) {
    const double pivot = system[a][a];
    if (pivot == 0) continue;
    for (std::size_t r = 0; r < n; ++r) {
      if (r == a) continue;
      const double factor = system[r][a] / pivot;
      for (std::size_t c = a; c <= n; ++c) system[r][c] -= factor * system[a][c];
    }
  }
  std::vector<double> x(n, 0.0);
  for (std::size_t a = 0; a < n; ++a) x[a] = system[a][a] != 0 ? system[a][n] / system[a][a] : 0;
  return x;
}

}  // namespace

PathModel::PathModel(ULONG channels, double full, const SentAt& sent, const GotAt& got,
                     std::int64_t from, std::int64_t offset, ULONG frames)
    : channels_(channels), full_(full) {
  for (ULONG j = 0; j < channels; ++j) {
    ChannelModel& m = channels_[j];
    // The lag at which a sent channel correlates best with this one.
    double best = 0;
    for (int lag = -kMostSkew; lag <= kMostSkew; ++lag) {
      for (ULONG i = 0; i < channels; ++i) {
        double sum = 0;
        for (ULONG f = 0; f < frames; ++f)
          sum += static_cast<double>(sent(from + f - lag, i)) * got(from + f + offset, j);
        if (std::abs(sum) > best) best = std::abs(sum), m.lag = lag;
      }
    }
    // The gains, samples held at the limits left out (a clipped sample says
    // nothing of the gain).
    std::vector<std::vector<double>> system(channels, std::vector<double>(channels + 1, 0.0));
    double own = 0;
    for (ULONG f = 0; f < frames; ++f) {
      const double y = got(from + f + offset, j);
      own += y * y;
      if (y >= full - 1 || y <= -full) continue;
      for (ULONG a = 0; a < channels; ++a) {
        const double x = sent(from + f - m.lag, a);
        for (ULONG b = 0; b < channels; ++b) system[a][b] += x * sent(from + f - m.lag, b);
        system[a][channels] += x * y;
      }
    }
    m.gains = Solved(std::move(system));
    double strongest = 0;
    for (double g : m.gains) strongest = std::max(strongest, std::abs(g));
    for (double& g : m.gains) {
      if (std::abs(g) < kLeastSource || std::abs(g) < 0.1 * strongest) g = 0;
      if (std::abs(std::abs(g) - 1) < kUnity) g = g < 0 ? -1 : 1;
    }
    double left = 0;
    for (ULONG f = 0; f < frames; ++f) {
      const double y = got(from + f + offset, j);
      const double e = y - std::clamp(Predicted(j, from + f, sent), -full, full - 1);
      left += e * e;
    }
    m.bSignal = own > 0 && own - left >= kLeastExplained * own;
    if (!m.bSignal) std::fill(m.gains.begin(), m.gains.end(), 0.0), m.lag = 0;
  }
}

bool PathModel::AnySignal() const {
  return std::any_of(channels_.begin(), channels_.end(),
                     [](const ChannelModel& m) { return m.bSignal; });
}

bool PathModel::Identity() const {
  for (ULONG j = 0; j < channels_.size(); ++j) {
    const ChannelModel& m = channels_[j];
    if (m.lag != 0) return false;
    for (ULONG i = 0; i < m.gains.size(); ++i)
      if (m.gains[i] != (i == j ? 1.0 : 0.0)) return false;
  }
  return true;
}
