// SPDX-License-Identifier: MIT
#include "measure/band.h"

#include <algorithm>

// Caps the upper edge: a rate of 32000 gives 20 to 16000 Hz.
Band AudioBand(double rate_hz) { return {20.0, std::min(20000.0, rate_hz / 2.0)}; }
