// SPDX-License-Identifier: MIT
#pragma once
// A band of frequencies that a figure is measured over.

struct Band {
  double from_hz;
  double to_hz;
};

// The audio band, 20 Hz to 20 kHz, or to half the rate when that is lower.
Band AudioBand(double rate_hz);
