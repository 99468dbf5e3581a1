// SPDX-License-Identifier: MIT
#include "measure/decibels.h"

#include <cmath>

// Converts power ratios, taking the root only for percent: 0.0001 is -40 dB and 1 percent.
double DbOfPowerRatio(double ratio) { return 10.0 * std::log10(ratio); }

double DbfsOfMeanSquare(double mean_square) { return DbOfPowerRatio(2.0 * mean_square); }

double PercentOfPowerRatio(double ratio) { return 100.0 * std::sqrt(ratio); }
