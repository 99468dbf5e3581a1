// SPDX-License-Identifier: MIT
#pragma once
// Levels and ratios in decibels and percent. Levels are in dBFS as AES17
// defines them: a sine whose peak is full scale (1.0) is 0 dBFS, so a mean
// square of 1/2 is 0 dBFS and full-scale white noise is +3 dBFS.

// 10 log10(ratio): a ratio of powers (mean squares) in dB; -inf for 0.
double DbOfPowerRatio(double ratio);

// A mean square (full scale 1.0) in dBFS: 10 log10(2 mean_square).
double DbfsOfMeanSquare(double mean_square);

// A ratio of powers as a ratio of amplitudes in percent: 100 sqrt(ratio).
double PercentOfPowerRatio(double ratio);
