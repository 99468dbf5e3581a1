// SPDX-License-Identifier: MIT
#pragma once
// A signal beyond the /w waveforms, built from its parameters: one signed
// 32-bit value per frame, as the oscillator gives, from the frame's number
// since the start. Each is worked out frame by frame (the reference) and for
// a block of frames at once (the fast path), and both give the same values.
#include "platform/types.h"

// What a signal plays at, as fractions of full scale: its highest sample and
// its RMS as AES (times sqrt 2, so a full-scale sine is 1); bClamped when the
// level asked for does not fit and was lowered.
struct SIGNAL_LEVELS {
  double dPeak;
  double dRms;
  bool bClamped;
};

class SignalPart {
 public:
  virtual ~SignalPart() = default;
  // The value of frame ullFrame: the reference.
  virtual LONG Value(ULONGLONG ullFrame) const = 0;
  // Values per frame: 1, the same value on every channel, or one for each
  // channel of the frame, in its order.
  virtual ULONG ValuesPerFrame() const { return 1; }
  // The value of frame ullFrame on channel ulChannel (from 0): the reference.
  virtual LONG ChannelValue(ULONGLONG ullFrame, ULONG /*ulChannel*/) const {
    return Value(ullFrame);
  }
  // The values of cFrames frames from ullFirst on, ValuesPerFrame a frame.
  virtual void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const = 0;
};

// A part whose values are a formula of constants worked out once from its
// parameters (pfnFor): pfnValue for one frame, pfnValues for a block.
template <class Constants, auto pfnFor, auto pfnValue, auto pfnValues>
class FormulaPart final : public SignalPart {
 public:
  template <class Parameters>
  explicit FormulaPart(const Parameters& parameters) : constants_(pfnFor(parameters)) {}
  LONG Value(ULONGLONG ullFrame) const override { return pfnValue(constants_, ullFrame); }
  void Values(ULONGLONG ullFirst, LONG* plValues, ULONG cFrames) const override {
    pfnValues(constants_, ullFirst, plValues, cFrames);
  }

 private:
  Constants constants_;
};

// Full scale, 0 dBFS, as a double.
inline constexpr double kFullScaleValue = 2147483647.0;

// The sample peak and AES RMS of values as they are written at a sample
// width: each value cut to its top cbSample bytes, as the encoder cuts it.
class LevelMeter {
 public:
  explicit LevelMeter(ULONG cbSample) : ulKeep_(~0u << (32 - 8 * cbSample)) {}
  void Add(const LONG* plValues, ULONG cValues);
  // cValues more of silence.
  void AddSilence(ULONGLONG cValues) { ullValues_ += cValues; }
  SIGNAL_LEVELS Levels(bool bClamped) const;

 private:
  ULONG ulKeep_;
  double dSquares_ = 0, dHighest_ = 0;
  ULONGLONG ullValues_ = 0;
};

// The levels of values over one whole period of them, at a sample width.
SIGNAL_LEVELS MeasuredLevels(const LONG* plValues, ULONG cValues, ULONG cbSample, bool bClamped);

// cFrames frames from frame ullFirst on of a signal that repeats a table of
// cPeriod frames of cPerFrame values each: whole runs of the table between
// its wraps.
void PeriodValues(const LONG* plPeriod, ULONG cPeriod, ULONGLONG ullFirst, LONG* plValues,
                  ULONG cFrames, ULONG cPerFrame = 1);
