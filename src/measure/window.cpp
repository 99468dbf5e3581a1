// SPDX-License-Identifier: MIT
#include "measure/window.h"

#include <cmath>
#include <numbers>

namespace {

// Albrecht's 7-term coefficients, a_0 to a_6 (they sum to 1).
constexpr double kCoefficients[] = {0.27105140069342, 0.43329793923448, 0.21812299954311,
                                    0.06592544638803, 0.01081174209837, 0.00077658482522,
                                    0.00001388721735};

}  // namespace

// Gathers the sum and the sum of squares as the values are made, for the two figures at the end.
// The half width is the number of terms, 7.
Window BlackmanHarris7(std::size_t size) {
  Window window{std::vector<double>(size), 0.0, 0.0, std::size(kCoefficients)};
  double sum = 0, sum_of_squares = 0;
  for (std::size_t n = 0; n < size; ++n) {
    // Dividing by size keeps the window periodic: 4 values fall at 0, 1/4, 1/2 and 3/4 of a turn.
    const double turn = 2.0 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(size);
    double w = 0, sign = 1;
    for (std::size_t k = 0; k < std::size(kCoefficients); ++k, sign = -sign)
      w += sign * kCoefficients[k] * std::cos(static_cast<double>(k) * turn);
    window.values[n] = w;
    sum += w;
    sum_of_squares += w * w;
  }
  // An empty window keeps both figures at 0 instead of dividing by zero.
  if (size > 0) {
    window.coherent_gain = sum / static_cast<double>(size);
    window.noise_bandwidth_bins = static_cast<double>(size) * sum_of_squares / (sum * sum);
  }
  return window;
}
