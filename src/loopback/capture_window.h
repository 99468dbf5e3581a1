// SPDX-License-Identifier: MIT
#pragma once
// The latest stretch of the capture, decoded: frames are appended as they
// arrive and dropped once nothing needs them, so that the memory held does
// not grow with the capture's length. Frames are counted from the capture's
// first, in 64 bits.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "loopback/check_signal.h"
#include "platform/types.h"

class CaptureWindow {
 public:
  CaptureWindow(ULONG channels, ULONG bits) : channels_(channels), bits_(bits) {}

  void Append(std::span<const BYTE> frames) {
    const ULONG bytes = bits_ / 8;
    for (std::size_t at = 0; at + bytes <= frames.size(); at += bytes)
      samples_.push_back(ReadSample(frames.data() + at, bits_));
  }
  // Frames before `frame` are no longer needed.
  void DropBefore(std::int64_t frame) {
    if (frame <= first_) return;
    first_ = std::min(frame, End());
    // Removed in large steps only, so that dropping costs little per frame.
    if (first_ - kept_ > static_cast<std::int64_t>(samples_.size() / channels_ / 2)) Compact();
  }
  // The frames held: [Begin(), End()).
  std::int64_t Begin() const { return first_; }
  std::int64_t End() const { return kept_ + static_cast<std::int64_t>(samples_.size() / channels_); }
  bool Holds(std::int64_t frame) const { return frame >= first_ && frame < End(); }
  LONG At(std::int64_t frame, ULONG channel) const {
    return samples_[static_cast<std::size_t>(frame - kept_) * channels_ + channel];
  }
  bool Silent(std::int64_t frame) const {
    for (ULONG c = 0; c < channels_; ++c)
      if (At(frame, c) != 0) return false;
    return true;
  }

 private:
  void Compact() {
    samples_.erase(samples_.begin(),
                   samples_.begin() + static_cast<std::ptrdiff_t>(first_ - kept_) * channels_);
    kept_ = first_;
  }

  ULONG channels_, bits_;
  std::vector<LONG> samples_;  // from frame kept_ on
  std::int64_t kept_ = 0, first_ = 0;
};
