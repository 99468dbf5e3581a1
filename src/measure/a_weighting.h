// SPDX-License-Identifier: MIT
#pragma once
// The A frequency weighting of IEC 61672-1 (2013), annex E:
//   R_A(f) = f4^2 f^4 / ((f^2 + f1^2) sqrt((f^2 + f2^2)(f^2 + f3^2)) (f^2 + f4^2))
// with f1 = 20.60 Hz, f2 = 107.7 Hz, f3 = 737.9 Hz, f4 = 12194 Hz, in dB
// relative to its value at 1 kHz (the standard's A1000 = -2.000 dB), so that
// the weighting is 0 dB there. It is applied to spectra bin by bin, in the
// frequency domain: no filter's phase or settling enters the figures.

// The weighting at a frequency, in dB (-inf at 0 Hz).
double AWeightingDb(double frequency_hz);

// The same as a factor on power: 10^(AWeightingDb / 10).
double AWeightingPowerGain(double frequency_hz);
