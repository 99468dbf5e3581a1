// SPDX-License-Identifier: MIT
#include "synth/signal_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/frame_encoder.h"
#include "synth/jtest.h"
#include "synth/oscillator.h"
#include "synth/pink_noise.h"
#include "synth/sweep.h"
#include "synth/two_tone.h"
#include "synth/white_noise.h"

namespace {

// Produces the values of the signals other than the plain waveform, either one frame at a time or
// in blocks. SetUpSignal turns Settings and lAmplitude into State and returns the signal's levels;
// SignalValue and SignalValues then read State alone and select the generator by its bSignal.
// Values depend on the frame number and not on earlier calls, so blocks may start anywhere. A
// change in Settings reaches them only through another SetUpSignal.
constexpr double kFullScale = 2147483647.0;
constexpr double kSqrtTwo = 0x1.6a09e667f3bcdp+0;

// What the current signal needs, set up once per run.
struct SIGNAL_STATE {
  BYTE bSignal = kSignalWaveform;
  ULONGLONG ullSeed = 0;
  LONG lWhitePeak = 0;
  // Borrowed from the cache in pink_noise.cpp, which overwrites the table when PinkPeriod is
  // called with another seed, rate or level.
  const LONG* plPink = nullptr;
  SWEEP sweep{};
  TWO_TONE tones{};
  JTEST jtest{};
  LONG alJtestPeriod[kJtestPeriodFrames] = {};
};

SIGNAL_STATE State;
const RunState kSignalState{State};

// Peak and AES RMS of values over one whole period of them.
SIGNAL_LEVELS Measured(const LONG* plValues, ULONG cValues, bool bClamped) {
  double dSquares = 0, dHighest = 0;
  for (ULONG i = 0; i < cValues; ++i) {
    const double d = plValues[i];
    dSquares += d * d;
    dHighest = std::fmax(dHighest, std::fabs(d));
  }
  // The factor sqrt 2 makes a full-scale sine read 1.0 in RMS as well as in peak. The J-test's
  // values stay near +L and -L with L = A / sqrt 2, so at full scale its peak reads about 0.707
  // and its RMS about 1.0. cValues must not be 0.
  return {dHighest / kFullScale, std::sqrt(dSquares / cValues) * kSqrtTwo / kFullScale, bClamped};
}

// cFrames values from frame ullFirst on of a signal that repeats a table of
// cPeriod values: whole runs of the table between its wraps.
void PeriodValues(const LONG* plPeriod, ULONG cPeriod, ULONGLONG ullFirst, LONG* plValues,
                  ULONG cFrames) {
  // The remainder is taken in 64 bits before narrowing, so large frame numbers still land on the
  // right entry.
  ULONG ulAt = static_cast<ULONG>(ullFirst % cPeriod);
  while (cFrames != 0) {
    // Ten frames from frame 190 of a 192-value table are copied as 2 values from entry 190, then 8
    // from entry 0.
    const ULONG cRun = std::min(cFrames, cPeriod - ulAt);
    std::memcpy(plValues, plPeriod + ulAt, cRun * sizeof(LONG));
    plValues += cRun;
    cFrames -= cRun;
    ulAt = 0;
  }
}

}  // namespace

// Reads Settings rather than State, so SetUpOscillator can ask before the signal has been set up.
bool SignalPlays() { return Settings.signal.bSignal != kSignalWaveform; }

SIGNAL_LEVELS SetUpSignal() {
  const SIGNAL_SETTINGS& s = Settings.signal;
  // Clears whatever an earlier signal left behind.
  State = SIGNAL_STATE{};
  State.bSignal = s.bSignal;
  State.ullSeed = s.ullSeed;
  const LONG lPeak = lAmplitude;
  const double dPeak = lPeak / kFullScale;
  switch (s.bSignal) {
    case kSignalPink: {
      bool bClamped = false;
      State.plPink = PinkPeriod(s.ullSeed, Settings.ulSamplesPerSec, s.lRmsHundredths, &bClamped);
      return Measured(State.plPink, kPinkPeriodFrames, bClamped);
    }
    case kSignalWhite: {
      bool bClamped = false;
      // Like pink noise, white noise takes its level from lRmsHundredths; lPeak plays no part.
      State.lWhitePeak = WhitePeakFor(s.lRmsHundredths, &bClamped);
      // Uniform over [-A, A): RMS A / sqrt 3.
      const double dWhite = State.lWhitePeak / kFullScale;
      return {dWhite, dWhite * kSqrtTwo / std::sqrt(3.0), bClamped};
    }
    case kSignalSweep:
      State.sweep = SetUpSweep(!!s.bLinearSweep, s.ulFromHz, s.ulToHz, s.ulSweepMs,
                               Settings.ulSamplesPerSec, lPeak);
      return {dPeak, dPeak, false};
    case kSignalSmpteImd:
    case kSignalCcifImd: {
      const bool bSmpte = s.bSignal == kSignalSmpteImd;
      State.tones = SetUpTwoTone(bSmpte, Settings.ulSamplesPerSec, lPeak);
      // Sines add as powers: sqrt(0.8^2 + 0.2^2) or sqrt(0.5^2 + 0.5^2).
      return {dPeak, dPeak * std::sqrt(bSmpte ? 0.68 : 0.5), false};
    }
    case kSignalJtest: {
      // lBit and the rounding of L depend on the sample width, so a new width needs a new set-up.
      State.jtest = SetUpJtest(lPeak, CurrentFrameLayout().cbSample);
      // The period of 192 is a multiple of the tone's 4 frames, so the table repeats without a
      // seam and block copies match JtestValue.
      for (ULONG n = 0; n < kJtestPeriodFrames; ++n) {
        State.alJtestPeriod[n] = JtestValue(State.jtest, n);
      }
      return Measured(State.alJtestPeriod, kJtestPeriodFrames, false);
    }
    default: return {dPeak, dPeak, false};
  }
}

// The parameter hides the oscillator's global of the same name, so asking for a frame does not
// move the oscillator.
LONG SignalValue(ULONGLONG ullFrame) {
  switch (State.bSignal) {
    case kSignalPink: return State.plPink[ullFrame % kPinkPeriodFrames];
    case kSignalWhite: return WhiteValue(State.ullSeed, State.lWhitePeak, ullFrame);
    case kSignalSweep: return SweepValue(State.sweep, ullFrame);
    case kSignalSmpteImd:
    case kSignalCcifImd: return TwoToneValue(State.tones, ullFrame);
    case kSignalJtest: return JtestValue(State.jtest, ullFrame);
    default: return 0;
  }
}

void SignalValues(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) {
  switch (State.bSignal) {
    case kSignalPink:
      return PeriodValues(State.plPink, kPinkPeriodFrames, ullFirst, plValues, cFrames);
    case kSignalWhite:
      return WhiteValues(State.ullSeed, State.lWhitePeak, ullFirst, plValues, cFrames);
    case kSignalSweep: return SweepValues(State.sweep, ullFirst, plValues, cFrames);
    case kSignalSmpteImd:
    case kSignalCcifImd: return TwoToneValues(State.tones, ullFirst, plValues, cFrames);
    case kSignalJtest:
      return PeriodValues(State.alJtestPeriod, kJtestPeriodFrames, ullFirst, plValues, cFrames);
    default:
      // With no signal set up, SignalValue returns 0 and the block is filled with zeros.
      for (ULONG i = 0; i < cFrames; ++i) plValues[i] = SignalValue(ullFirst + i);
  }
}
