// SPDX-License-Identifier: MIT
#pragma once
// What a path that does not keep the samples does to the signal (a
// resampler, a filter, an input on another clock), measured block by block
// in memory of a fixed size: where each block lies in the capture to a
// fraction of a frame, which shows a drift, a fractional delay and frames
// dropped or repeated on top; and the gain at each of a set of frequencies,
// which shows a filter where a volume would be flat.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "loopback/timeline.h"
#include "platform/types.h"

class InexactPath {
 public:
  explicit InexactPath(ULONG rate);

  // A block of the signal from frame `start`, found at `offset` (capture
  // frame less signal frame, to a fraction); `sent` its samples on one
  // channel and `got` what came back there at the whole offset nearest.
  void AddOffset(std::int64_t start, double offset);
  void AddResponse(std::span<const double> sent, std::span<const double> got);

  // The whole frames between a block's offset and the least-squares line
  // through those before it: nonzero for a jump (frames dropped or repeated).
  long Jump(std::int64_t start, double offset) const;
  // Parts per million the capture runs fast (below 0: slow), over the span
  // of the blocks, and the frames that makes.
  double Ppm() const;
  double DriftFrames() const;
  // The mean offset's distance from the nearest whole frame.
  double Fraction() const;
  // The gain at each frequency measured, in dB.
  std::vector<ResponsePoint> Response() const;
  // Where the gain first falls 3 dB below its value at the lowest frequency.
  std::optional<double> FallsAt() const;

 private:
  ULONG rate_;
  std::vector<double> hertz_;
  // Per frequency, the power of what came back and of what was sent: their
  // ratio is the gain, whatever the phase (which a drift turns).
  std::vector<double> got_, power_;
  std::size_t blocks_ = 0;
  double first_ = 0, sumT_ = 0, sumO_ = 0, sumTT_ = 0, sumTO_ = 0, lastT_ = 0;
};
