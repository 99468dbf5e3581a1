// SPDX-License-Identifier: MIT
#pragma once
// The loopback check's signal: integer-defined, the same bits on every
// processor, a different sequence on each channel and on each run. Each
// sample is drawn from a counter-based generator, keyed by the run's seed,
// over the whole range of the sample width, so the sequence drives every bit
// of every channel both ways within its first frames, no stretch of it
// repeats at another offset or in another run's signal (any stretch of
// kMarkerFrames frames finds it in the capture), the channels are told apart
// by their own sequences, and a channel whose polarity is reversed correlates
// negatively with what was sent. Every kExtremeEvery-th frame holds one of
// the width's four extreme codes instead (both full-scale codes and their
// neighbours), each of them on every channel within every 4 such frames: a
// path that moves a code at the edge of the range is seen.
#include <cstdint>

#include "loopback/played_signal.h"
#include "platform/audio_capture.h"
#include "platform/types.h"

inline constexpr ULONG kMarkerFrames = 4096;
inline constexpr ULONG kExtremeEvery = 32;

class CheckSignal final : public PlayedSignal {
 public:
  CheckSignal(const CaptureFormat& format, ULONG ulFrames, ULONGLONG ullSeed);

  const CaptureFormat& Format() const override { return format_; }
  ULONG Frames() const override { return frames_; }
  ULONGLONG Seed() const { return seed_; }

  // The sample of `channel` in frame `frame`, signed: -2^(bits-1) to
  // 2^(bits-1)-1 (8-bit samples too, before their offset). Frames before 0
  // are the lead-in, played before the signal so that a path that wakes up
  // late loses it and not the signal: the same generator, at counts of its own.
  LONG Sample(std::int64_t frame, ULONG channel) const;

  void Write(std::int64_t first, ULONG count, BYTE* out) const override;

 private:
  CaptureFormat format_;
  ULONG frames_;
  ULONGLONG seed_;
  std::uint64_t key_;
};

// One sample of the program's format at `in`, signed as CheckSignal::Sample.
LONG ReadSample(const BYTE* in, ULONG bits);
// Writes `sample`, signed as CheckSignal::Sample, in the program's format at
// `out`; returns the position after it.
BYTE* WriteSample(LONG sample, ULONG bits, BYTE* out);
