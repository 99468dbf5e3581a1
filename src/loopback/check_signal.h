// SPDX-License-Identifier: MIT
#pragma once
// The loopback check's signal: integer-defined, the same bits on every
// processor, a different sequence on each channel. Each sample is drawn from
// a counter-based generator over the whole range of the sample width, so the
// sequence drives every bit of every channel both ways within its first
// frames, no stretch of it repeats at another offset (its first kMarkerFrames
// frames are the start marker the capture is aligned by), the channels are
// told apart by their own sequences, and a channel whose polarity is reversed
// correlates negatively with what was sent.
#include <vector>

#include "platform/audio_capture.h"
#include "platform/types.h"

inline constexpr ULONG kMarkerFrames = 4096;

class CheckSignal {
 public:
  CheckSignal(const CaptureFormat& format, ULONG ulFrames) : format_(format), frames_(ulFrames) {}

  const CaptureFormat& Format() const { return format_; }
  ULONG Frames() const { return frames_; }
  // Bytes of one frame in the program's sample format.
  ULONG FrameBytes() const { return format_.ulBitsPerSample / 8 * format_.ulChannels; }

  // The sample of `channel` in frame `frame`, signed: -2^(bits-1) to
  // 2^(bits-1)-1 (8-bit samples too, before their offset).
  LONG Sample(ULONG frame, ULONG channel) const;

  // Writes `count` frames from frame `first` at `out` as the program's
  // sample format has them: 8 bits unsigned, wider ones signed little-endian.
  void Write(ULONG first, ULONG count, BYTE* out) const;

 private:
  CaptureFormat format_;
  ULONG frames_;
};

// One sample of the program's format at `in`, signed as CheckSignal::Sample.
LONG ReadSample(const BYTE* in, ULONG bits);
