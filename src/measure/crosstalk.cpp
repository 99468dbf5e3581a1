// SPDX-License-Identifier: MIT
#include "measure/crosstalk.h"

#include <algorithm>

#include "measure/decibels.h"
#include "measure/spectrum.h"

Crosstalk MeasureCrosstalk(std::span<const double> driven, std::span<const double> other,
                           double rate_hz, double tone_hz) {
  // Both over the same frames, so that their bins are the same.
  const std::size_t frames = std::min(driven.size(), other.size());
  const Spectrum of_driven = WindowedSpectrum(driven.first(frames), rate_hz);
  const FoundTone tone = FindTone(of_driven, tone_hz);
  const Spectrum of_other = WindowedSpectrum(other.first(frames), rate_hz);
  Crosstalk crosstalk{tone.frequency_hz, DbfsOfMeanSquare(tone.mean_square), 0.0, 0.0};
  // The same bins on the other channel: the tone it picked up is the one
  // sent, at the driven channel's frequency.
  crosstalk.other_dbfs = DbfsOfMeanSquare(ToneMeanSquare(of_other, tone.lobe));
  crosstalk.crosstalk_db = crosstalk.other_dbfs - crosstalk.driven_dbfs;
  return crosstalk;
}
