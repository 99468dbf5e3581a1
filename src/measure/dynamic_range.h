// SPDX-License-Identifier: MIT
#pragma once
// Dynamic range as AES17 measures it: a 997 Hz sine at -60 dBFS, its THD+N
// (distortion.h) relative to it, and 60 dB added: the ratio of full scale to
// the noise and distortion in the presence of a signal, so that a converter
// that mutes in silence cannot read better than it is. Given unweighted and
// A-weighted (AES17 reports the latter as "dynamic range, A-weighted").
#include <span>

// The tone AES17 prescribes, and its level.
inline constexpr double kDynamicRangeToneHz = 997.0;
inline constexpr double kDynamicRangeToneDbfs = -60.0;

struct DynamicRange {
  double tone_dbfs;      // the tone as it came back
  double thd_n_db;       // relative to the tone
  double dynamic_range_db;
  double dynamic_range_a_weighted_db;
};

// The tone near tone_hz, sent at sent_dbfs, in one channel of the capture:
// dynamic range = -sent_dbfs - THD+N.
DynamicRange MeasureDynamicRange(std::span<const double> captured, double rate_hz,
                                 double tone_hz = kDynamicRangeToneHz,
                                 double sent_dbfs = kDynamicRangeToneDbfs);
