// SPDX-License-Identifier: MIT
#include "synth/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "synth/defined_math.h"
#include "synth/fade.h"

namespace {

// 2^(1/24) and 2^(-1/24): a 1/24 octave up and down.
constexpr double kTwentyFourthUp = 1.0293022366434920;
// This is 1 / 2^(1/24), the factor from a frequency to the one 1/24 octave below it.
constexpr double kTwentyFourthDown = 0.97153194115360586;
constexpr double kLogTwo = 0.69314718055994531;

// F: the frames the last 1/24 octave takes, from 1 to N.
ULONG FadeFrames(const SWEEP& sweep, double f1, double f2) {
  const double dFrames = static_cast<double>(sweep.ullFrames);
  double dFade = 0;
  if (sweep.bLinear) {
    // The distance in Hz from 1/24 octave before f2 to f2 itself, below f2 on an upward sweep and
    // above it on a downward one. Its share of the span is the fade's share of N: 20 to 20000 Hz
    // over 480000 frames gives 480000 * 569.4 / 19980, or 13678 frames.
    const double dLast = f2 > f1 ? f2 * (1.0 - kTwentyFourthDown) : f2 * (kTwentyFourthUp - 1.0);
    dFade = std::nearbyint(dFrames * (dLast / std::fabs(f2 - f1)));
  } else {
    // e^(n c) moves by a factor 2^(1/24) in ln 2 / (24 |c|) frames.
    dFade = std::nearbyint(kLogTwo / (24.0 * std::fabs(sweep.dC)));
  }
  // std::clamp needs an upper bound of at least 1, which holds because SweepFor makes N at least
  // 1. The cap of 2^32 - 1 keeps the cast within ULONG for very long sweeps.
  return static_cast<ULONG>(std::clamp(dFade, 1.0, std::min(dFrames, 4294967295.0)));
}

// The value n frames into the sweep (n < N), faded over its last F frames.
LONG SweepFrameValue(const SWEEP& sweep, ULONGLONG n, double dSine) {
  const LONG lValue = SampleOf(sweep.dPeak * dSine);
  // 0 for the sweep's last frame. With n at N or beyond, the unsigned subtraction would wrap and
  // the frame would go unfaded.
  const ULONGLONG ullFromEnd = sweep.ullFrames - 1 - n;
  if (ullFromEnd >= sweep.ulFadeFrames) return lValue;
  return FadedValue(lValue, FadeInGain(ullFromEnd, sweep.ulFadeFrames));
}

// The sweep's values for frames n to n + cFrames - 1, all inside the sweep.
DEFINED_GROUP_CLONES void SweepRun(const SWEEP& sweep, ULONGLONG n, LONG* plValues,
                                   ULONG cFrames) {
  constexpr ULONG G = kDefinedGroup;
  ULONG i = 0;
  for (; i + G <= cFrames; i += G, n += G) {
    double adX[G], adTurns[G], adSines[G];
    ULONGLONG aullPhases[G];
    for (ULONG j = 0; j < G; ++j) adX[j] = DoubleOf(n + j);
    if (sweep.bLinear) {
      // Grouped exactly as in SweepTurns, since a different order of operations could round
      // differently and part the block values from SweepValue's.
      for (ULONG j = 0; j < G; ++j) adTurns[j] = sweep.dA * adX[j] + sweep.dB * (adX[j] * adX[j]);
    } else {
      double adExps[G];
      for (ULONG j = 0; j < G; ++j) adX[j] = adX[j] * sweep.dC;
      DefinedExps(adX, adExps);
      for (ULONG j = 0; j < G; ++j) adTurns[j] = sweep.dK * adExps[j] - sweep.dK;
    }
    PhasesOfTurns(adTurns, aullPhases);
    DefinedSines(aullPhases, adSines);
    const double dPeak = sweep.dPeak;
    LONG* const plGroup = plValues + i;
    for (ULONG j = 0; j < G; ++j) plGroup[j] = SampleOf(dPeak * adSines[j]);
    // Only the last F frames fade.
    if (sweep.ullFrames - (n + G) < sweep.ulFadeFrames) {
      // The group's last frame lies N - (n + G) frames before the sweep's last, so the test holds
      // once that frame is in the fade. The whole group is then redone from its sines;
      // SweepFrameValue leaves those of its frames that precede the fade as they were.
      for (ULONG j = 0; j < G; ++j) plGroup[j] = SweepFrameValue(sweep, n + j, adSines[j]);
    }
  }
  // The fewer than G frames left over take the single-frame path.
  for (; i < cFrames; ++i, ++n) {
    plValues[i] = SweepFrameValue(sweep, n, DefinedSine(PhaseOfTurns(SweepTurns(sweep, n))));
  }
}

}  // namespace

// Adding 500 before the division rounds to the nearest frame: 5 ms at 44100 Hz is 220.5 frames,
// and 221000 / 1000 gives 221. The product is taken in 64 bits.
ULONGLONG FramesOfMs(ULONGLONG ulMs, ULONG ulRate) { return (ulMs * ulRate + 500) / 1000; }

SWEEP SweepFor(const SWEEP_PARAMETERS& parameters) {
  const ULONG ulMs = parameters.ulMs, ulRate = parameters.ulRate;
  SWEEP sweep{};
  sweep.bLinear = parameters.bLinear;
  sweep.dPeak = parameters.lPeak;
  sweep.ullGapFrames = FramesOfMs(parameters.ulGapMs, ulRate);
  sweep.ullLeadFrames = FramesOfMs(parameters.ulLeadMs, ulRate);
  const double dRate = ulRate;
  const double f1 = parameters.ulFromHz, f2 = parameters.ulToHz;
  if (sweep.bLinear) {
    // At least one frame, as N divides in dB and is the upper bound in FadeFrames.
    sweep.ullFrames = std::max<ULONGLONG>(FramesOfMs(ulMs, ulRate), 1);
    sweep.dA = f1 / dRate;
    sweep.dB = (f2 - f1) / ((2.0 * static_cast<double>(sweep.ullFrames)) * dRate);
  } else {
    const double dLogRatio = DefinedLog(f2 / f1);
    // A sweep from 20 to 20000 Hz over 10 s has 200 / 6.9078 = 28.95, so k = 29. A downward sweep
    // has a negative logarithm and so a negative k.
    double k = std::nearbyint((f1 * (ulMs / 1000.0)) / dLogRatio);
    // A very short sweep can round to 0, by which dC would then divide. The sign follows the
    // direction, so that c makes the frequency rise or fall as asked.
    if (k == 0) k = dLogRatio > 0 ? 1.0 : -1.0;
    sweep.dK = k;
    sweep.dC = f1 / (k * dRate);
    // The length follows from the rounded k and so differs a little from the one asked: k = 29 in
    // the example above gives 10.0162 s, 480780 frames at 48000 Hz instead of 480000.
    const double dFrames = std::nearbyint(((k / f1) * dLogRatio) * dRate);
    sweep.ullFrames = dFrames < 1 ? 1 : static_cast<ULONGLONG>(dFrames);
  }
  // Comes last because FadeFrames reads ullFrames and, for the logarithmic sweep, dC.
  sweep.ulFadeFrames = FadeFrames(sweep, f1, f2);
  return sweep;
}

std::string SweepLengthWords(const SWEEP& sweep, ULONG ulRate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f s", static_cast<double>(sweep.ullFrames) / ulRate);
  return text;
}

// Both forms give 0 at n = 0, so every repeat starts from the same phase.
double SweepTurns(const SWEEP& sweep, ULONGLONG n) {
  const double x = static_cast<double>(n);
  if (sweep.bLinear) return sweep.dA * x + sweep.dB * (x * x);
  return sweep.dK * DefinedExp(x * sweep.dC) - sweep.dK;
}

LONG SweepValue(const SWEEP& sweep, ULONGLONG ullFrame) {
  if (ullFrame < sweep.ullLeadFrames) return 0;
  // The cycle is the sweep and its gap. With L = 100, N = 1000 and G = 200, frame 1150 is 1050
  // into the cycle and silent, while frame 1350 is frame 50 of the second sweep.
  const ULONGLONG n = (ullFrame - sweep.ullLeadFrames) % (sweep.ullFrames + sweep.ullGapFrames);
  if (n >= sweep.ullFrames) return 0;
  return SweepFrameValue(sweep, n, DefinedSine(PhaseOfTurns(SweepTurns(sweep, n))));
}

void SweepValues(const SWEEP& sweep, ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) {
  const ULONGLONG ullCycle = sweep.ullFrames + sweep.ullGapFrames;
  ULONG i = 0;
  if (ullFirst < sweep.ullLeadFrames) {
    // The minimum is taken in 64 bits before the cast, so a long lead can't be cut to a wrong
    // count.
    i = static_cast<ULONG>(std::min<ULONGLONG>(sweep.ullLeadFrames - ullFirst, cFrames));
    std::fill(plValues, plValues + i, 0);
  }
  // Runs of the sweep and of the silence after it, each up to where it ends.
  while (i < cFrames) {
    // The lead is behind by now, so the subtraction can't wrap.
    const ULONGLONG n = (ullFirst + i - sweep.ullLeadFrames) % ullCycle;
    const bool bSweep = n < sweep.ullFrames;
    // At least 1, so the loop moves on each time, and no run crosses the sweep's end, which
    // SweepRun relies on.
    const ULONGLONG ullLeft = (bSweep ? sweep.ullFrames : ullCycle) - n;
    const ULONG c = static_cast<ULONG>(std::min<ULONGLONG>(ullLeft, cFrames - i));
    if (bSweep) {
      SweepRun(sweep, n, plValues + i, c);
    } else {
      std::fill(plValues + i, plValues + i + c, 0);
    }
    i += c;
  }
}

SIGNAL_LEVELS SweepLevels(const SWEEP_PARAMETERS& parameters, ULONG cbSample) {
  const SWEEP sweep = SweepFor(parameters);
  LevelMeter meter(cbSample);
  // At most 65536 values are held at once, however long the sweep is; the last block may fill only
  // part of them.
  std::vector<LONG> values(static_cast<std::size_t>(std::min<ULONGLONG>(sweep.ullFrames, 1u << 16)));
  for (ULONGLONG n = 0; n < sweep.ullFrames; n += values.size()) {
    const auto c = static_cast<ULONG>(std::min<ULONGLONG>(values.size(), sweep.ullFrames - n));
    SweepRun(sweep, n, values.data(), c);
    meter.Add(values.data(), c);
  }
  meter.AddSilence(sweep.ullGapFrames);
  return meter.Levels(false);
}
