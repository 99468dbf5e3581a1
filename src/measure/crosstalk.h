// SPDX-License-Identifier: MIT
#pragma once
// Crosstalk: a tone sent on one channel, its level on another. Each level is
// the tone's lobe in that channel's windowed spectrum (spectrum.h), so it is
// selective: the other channel's noise outside the lobe does not count, and
// crosstalk well below the noise (to -100 dB and lower at 24 bits) is read.
#include <span>

struct Crosstalk {
  double tone_hz;         // as measured on the driven channel
  double driven_dbfs;
  double other_dbfs;      // the same frequency on the other channel
  double crosstalk_db;    // other_dbfs - driven_dbfs
};

// The tone near tone_hz, sent on `driven`, read on `other` (the same frames
// of the capture).
Crosstalk MeasureCrosstalk(std::span<const double> driven, std::span<const double> other,
                           double rate_hz, double tone_hz);
