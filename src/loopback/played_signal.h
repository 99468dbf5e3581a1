// SPDX-License-Identifier: MIT
#pragma once
// A signal played through the output while the capture records it: the
// loopback check's, or the measurement sequence. Frames before 0 are the
// lead-in, which a path that wakes up late may lose.
#include <cstdint>

#include "platform/audio_capture.h"
#include "platform/types.h"

class PlayedSignal {
 public:
  virtual ~PlayedSignal() = default;
  virtual const CaptureFormat& Format() const = 0;
  virtual ULONG Frames() const = 0;
  // Bytes of one frame in the program's sample format.
  ULONG FrameBytes() const { return Format().ulBitsPerSample / 8 * Format().ulChannels; }
  // Writes `count` frames from frame `first` at `out` as the program's
  // sample format has them: 8 bits unsigned, wider ones signed little-endian.
  virtual void Write(std::int64_t first, ULONG count, BYTE* out) const = 0;
};
