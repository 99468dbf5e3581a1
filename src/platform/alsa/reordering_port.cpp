// SPDX-License-Identifier: MIT
#include "platform/alsa/reordering_port.h"

#include <algorithm>
#include <cstring>

// Rearranges each frame into scratch_ and passes that to the wrapped device, whose result goes
// back unchanged. scratch_ is sized from source_ and maxFrames_, so both must stay declared before
// it.
ReorderingPort::ReorderingPort(PcmPort& device, std::vector<BYTE> toneChannelOfDevice,
                               ULONG sampleBytes, ULONG maxFrames)
    : ForwardingPort(device),
      source_(std::move(toneChannelOfDevice)),
      sampleBytes_(sampleBytes),
      maxFrames_(std::max<ULONG>(maxFrames, 1)),
      scratch_(std::size_t{maxFrames_} * source_.size() * sampleBytes) {}

long ReorderingPort::Write(const BYTE* pFrames, ULONG frames) {
  // What the device does not take now is reordered again on the next call.
  const ULONG count = std::min(frames, maxFrames_);
  const std::size_t frameBytes = source_.size() * sampleBytes_;
  BYTE* out = scratch_.data();
  for (ULONG frame = 0; frame < count; ++frame, pFrames += frameBytes) {
    // With source_ {0, 2, 1} and 2-byte samples, the device's channel 1 is read from byte 4 of the
    // frame.
    for (BYTE channel : source_) {
      std::memcpy(out, pFrames + std::size_t{channel} * sampleBytes_, sampleBytes_);
      out += sampleBytes_;
    }
  }
  return device_.Write(scratch_.data(), count);
}
