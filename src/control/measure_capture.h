// SPDX-License-Identifier: MIT
#pragma once
// What came back of the measurement sequence, placed: the capture's channels
// as numbers (full scale 1.0), and where the sequence lies in them, found by
// its marker (measure/sequence.h) so that each part is cut at a known frame.
// A capture that cannot be measured (silent, another signal, one that stops
// before the sequence's end) gets the reason instead.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "measure/sequence.h"
#include "platform/types.h"

class CapturedChannels {
 public:
  CapturedChannels(std::span<const BYTE> frames, const CaptureFormat& format);
  std::size_t Frames() const { return frames_; }
  // `count` samples of `channel` from capture frame `first`, full scale 1.0;
  // frames beyond the capture read as 0.
  std::vector<double> Samples(ULONG channel, long first, std::size_t count) const;
  // The same as CheckSignal::Sample counts them, for the marker's search.
  std::vector<LONG> Codes(ULONG channel, std::size_t first, std::size_t count) const;

 private:
  std::span<const BYTE> bytes_;
  CaptureFormat format_;
  std::size_t frames_;
};

struct CapturePlacement {
  std::string refusal;  // why nothing is measured; "" when the capture is usable
  long offset = 0;      // the capture's frame of the sequence's frame 0
  // The path's delay, from the output's first frame of the sequence; NaN
  // when the capture cannot tell it.
  double delay_frames = 0;
  std::vector<std::string> notes;  // channels that came back otherwise than sent
};

// Places `sequence` in `captured`: `ulLeadFrames` is what the capture held
// when the sequence's first buffer went to the output.
CapturePlacement PlaceSequence(const MeasureSequence& sequence, const CapturedChannels& captured,
                               ULONG ulLeadFrames);
