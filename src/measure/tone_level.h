// SPDX-License-Identifier: MIT
#pragma once
// The loop's gain and whether it clipped, from a tone sent at a known
// level: the tone's level as it came back (its lobe in the windowed
// spectrum), its gain relative to what was sent, the highest sample, the
// samples at full scale, and how much else came back with the tone (to tell
// a loop that returns the tone from one that returns silence, hum or
// another signal).
#include <cstddef>
#include <span>

// A sample this close to full scale counts as clipped: within one 16-bit
// step (1 - 2^-15), which a 16-bit capture reaches only at its largest code
// and a deeper one only above it.
inline constexpr double kClipLevel = 1.0 - 1.0 / 32768.0;

struct ToneLevel {
  double frequency_hz;   // as measured, finer than a bin
  double level_dbfs;     // the tone's level
  double gain_db;        // level_dbfs less the level sent
  double peak;           // the largest |sample| (full scale 1.0)
  std::size_t clipped_samples;  // samples with |sample| >= kClipLevel
  // Everything but the tone (its lobe notched, 0 Hz to half the rate)
  // relative to the tone, in dB: about -90 dB or lower for a clean loop, near
  // 0 dB or above when the tone is not what came back.
  double rest_db;
};

// The tone near tone_hz in one channel of the capture, sent at sent_dbfs.
ToneLevel MeasureToneLevel(std::span<const double> captured, double rate_hz, double tone_hz,
                           double sent_dbfs);
