// SPDX-License-Identifier: MIT
#pragma once
// Captures whose content is known exactly, for the analyses to read: sines
// of given peaks, frequencies and phases, and white noise of a given RMS,
// computed here from their formulas and nothing of the program's.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

inline constexpr double kRate = 48000.0;

struct Sine {
  double frequency_hz;
  double peak;
  double phase = 0.0;  // radians
};

// The sum of the sines over `frames` frames.
inline std::vector<double> Sines(std::size_t frames, std::initializer_list<Sine> sines,
                                 double rate_hz = kRate) {
  std::vector<double> values(frames, 0.0);
  for (const Sine& sine : sines)
    for (std::size_t n = 0; n < frames; ++n)
      values[n] += sine.peak * std::sin(2.0 * std::numbers::pi * sine.frequency_hz *
                                            static_cast<double>(n) / rate_hz +
                                        sine.phase);
  return values;
}

// Gaussian white noise of the given RMS, added to the values.
inline void AddNoise(std::vector<double>& values, double rms, unsigned seed = 1) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, rms);
  for (double& v : values) v += noise(random);
}

// A level in dBFS (a full-scale sine is 0 dBFS) from a peak, and from an RMS.
inline double DbfsOfPeak(double peak) { return 20.0 * std::log10(peak); }
inline double DbfsOfRms(double rms) { return 20.0 * std::log10(rms * std::numbers::sqrt2); }
