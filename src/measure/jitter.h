// SPDX-License-Identifier: MIT
#pragma once
// Jitter by Dunn's J-test (J. Dunn, "Jitter theory", Audio Precision
// Technote 23, 2000; synth/jtest.h): a tone at a quarter of the rate with a
// least-significant-bit square wave at a 192nd of it. A sampling clock that
// jitters by a peak time J at frequency fj puts a pair of sidebands at
// f0 +- fj, each pi f0 J below the tone in amplitude (narrow-band phase
// modulation); jitter that follows the square wave's data puts them at odd
// multiples of rate / 192 from the tone; random jitter widens the tone's foot
// into a skirt.
//
// The J-test's own lines lie exactly where its data-correlated sidebands do
// (the tone is the 48th multiple of rate / 192, so the tone +- an odd multiple
// is an odd multiple too), so they cannot be told apart by frequency: the
// played part is analysed by the same spectrum, and every bin of the capture
// counts only by its excess over the played one scaled by the loop's gain at
// the tone (their powers subtracted, none left when the capture holds no
// more than the signal itself put there). At 24 bits the square's lines near
// the tone are about -170 dB, so nothing is taken away but a loop's own
// contribution; at 16 bits they are about -125 dB down and are removed
// rather than read as jitter. A real sideband on one of those lines adds to
// it in phase or against it, so one 25 dB above the line reads within
// 0.5 dB.
//
// Within +-10 kHz of the tone (and within 0 Hz to half the rate), outside
// its lobe: the floor is the median bin's excess power; a sideband is a lobe
// of excess power standing kSidebandAboveFloorDb or more above the floor at
// its peak, and kSidebandAboveNoiseDb above the capture's own floor (its
// median bin: the loop's noise and rounding; a noise bin's power passes
// t times the median with odds 2^-t, so 10 dB above it some 35 of the
// search band's bins do, 20 dB above it none), its level the lobe's power
// relative to the tone's; a loop that adds only noise has none. The skirt is
// where the excess power stays kSkirtAboveFloorDb or more above the floor,
// going outward bin by bin from the tone's lobe on each side; its spread is
// the wider side's distance from the tone, its level the power over both
// sides relative to the tone.
#include <optional>
#include <span>
#include <vector>

#include "measure/curve.h"

inline constexpr double kJitterSearchHz = 10000.0;
inline constexpr double kSidebandAboveFloorDb = 10.0;
inline constexpr double kSidebandAboveNoiseDb = 20.0;
inline constexpr double kSkirtAboveFloorDb = 3.0;

struct Sideband {
  double frequency_hz;
  double offset_hz;   // from the tone, negative below it
  double level_dbc;   // relative to the tone
  // The peak jitter that a sinusoid at |offset_hz| would need to make a
  // sideband of this level: 10^(level_dbc / 20) / (pi f0), in picoseconds.
  double jitter_ps;
};

struct Jitter {
  double tone_hz;      // as measured
  double tone_dbfs;
  double floor_dbc;    // the median bin, relative to the tone
  std::vector<Sideband> sidebands;  // from the lowest frequency up
  std::optional<Sideband> highest;  // the highest of them, none when there are none
  double skirt_spread_hz;           // 0 when the tone's lobe meets the floor
  double skirt_dbc;                 // -inf when there is no skirt
  Curve spectrum;  // the capture's bins within the search band, dB relative to the tone
};

// The J-test's tone near tone_hz in one channel of the capture; `played` is
// the part as it was played (the same length or longer, full scale 1.0).
Jitter MeasureJitter(std::span<const double> captured, std::span<const double> played,
                     double rate_hz, double tone_hz);
