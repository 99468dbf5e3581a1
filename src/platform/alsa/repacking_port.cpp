// SPDX-License-Identifier: MIT
#include "platform/alsa/repacking_port.h"

#include <algorithm>

RepackingPort::RepackingPort(PcmPort& device, Repacking repacking, ULONG channels, ULONG maxFrames)
    : ForwardingPort(device),
      repacking_(repacking),
      channels_(channels),
      maxFrames_(std::max<ULONG>(maxFrames, 1)),
      scratch_(std::size_t{maxFrames_} * channels * DeviceSampleBytes(repacking)) {}

long RepackingPort::Write(const BYTE* pFrames, ULONG frames) {
  // What the device does not take now is repacked again on the next call.
  const ULONG count = std::min(frames, maxFrames_);
  RepackSamples(repacking_, pFrames, scratch_.data(), std::size_t{count} * channels_);
  return device_.Write(scratch_.data(), count);
}
