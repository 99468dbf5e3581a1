// SPDX-License-Identifier: MIT
#pragma once
// A curve to draw or to report: levels against frequency, point by point.
#include <vector>

struct Curve {
  std::vector<double> frequency_hz;
  std::vector<double> level_db;  // dB or dBFS, as the curve's owner says
};
