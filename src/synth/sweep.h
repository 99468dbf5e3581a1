// SPDX-License-Identifier: MIT
#pragma once
// A sine sweep from f1 to f2 over N frames, then G frames of silence, then
// again from the start; L frames of silence before the first. Its phase in
// turns at frame n (n counted from the sweep's start) comes from the closed
// formula each time, never from a sum of steps:
// - linear: a n + b n^2, a = f1 / rate, b = (f2 - f1) / (2 N rate), N the
//   length rounded to whole frames;
// - logarithmic, synchronised: k e^(n c) - k, k = f1 T / ln(f2 / f1) rounded
//   to a whole number (not 0), c = f1 / (k rate), and N = k / f1 ln(f2 / f1)
//   seconds rounded to frames; each harmonic's phase then starts in step
//   with the fundamental's.
// The value is A sin(2 pi turns) rounded (defined_math.h). Over the sweep's
// last F frames, the time its frequency takes to move the last 1/24 octave
// (at least 1 frame, at most N), the value fades out on the raised cosine of
// fade.h: the frame j frames before the sweep's last takes the fade-in gain
// of frame j of F, so that the last frame is 0 and the silence follows
// without a step. The fade leaves the phase alone.
#include <string>

#include "platform/types.h"
#include "synth/signal_part.h"

struct SWEEP_PARAMETERS {
  bool bLinear;
  ULONG ulFromHz, ulToHz;  // f1 and f2
  ULONG ulMs;              // its length in milliseconds, as asked
  ULONG ulRate;
  LONG lPeak;              // A
  ULONG ulGapMs = 0;       // the silence after each sweep
  ULONG ulLeadMs = 0;      // the silence before the first
};

struct SWEEP {
  bool bLinear;
  ULONGLONG ullFrames;  // N
  double dA, dB;        // linear: a, b
  double dK, dC;        // logarithmic: k, c
  double dPeak;         // A
  ULONGLONG ullGapFrames;   // G
  ULONGLONG ullLeadFrames;  // L
  ULONG ulFadeFrames;       // F
};

SWEEP SweepFor(const SWEEP_PARAMETERS& parameters);

// Frames of ulMs milliseconds at ulRate, halves rounded up.
ULONGLONG FramesOfMs(ULONGLONG ulMs, ULONG ulRate);

// The sweep's own length, N frames, in seconds as the lines show it: "10.0162 s".
std::string SweepLengthWords(const SWEEP& sweep, ULONG ulRate);

// The phase, in turns, n frames into the sweep (n < N).
double SweepTurns(const SWEEP& sweep, ULONGLONG n);

// The value of frame ullFrame since the start of the run.
LONG SweepValue(const SWEEP& sweep, ULONGLONG ullFrame);

// The same for cFrames frames from ullFirst on, groups of them side by side.
void SweepValues(const SWEEP& sweep, ULONGLONG ullFirst, LONG* plValues, ULONG cFrames);

using Sweep = FormulaPart<SWEEP, SweepFor, SweepValue, SweepValues>;

// Measured over one sweep and the silence after it, as they play (the end
// fade included), at a sample width; the silence before the first is not
// counted.
SIGNAL_LEVELS SweepLevels(const SWEEP_PARAMETERS& parameters, ULONG cbSample);
