// SPDX-License-Identifier: MIT
#pragma once
// The device end of a stream whose device orders its channels otherwise than
// the tone: takes whole frames in the tone's order, moves each sample to the
// device's channel of its speaker in a scratch buffer and writes that on, so
// the mixer thread's loop (partial writes, waits, recovery) runs as for any
// device. Counts are frames on both sides.
#include <vector>

#include "platform/alsa/forwarding_port.h"

class ReorderingPort final : public ForwardingPort {
 public:
  // `toneChannelOfDevice`: for each channel of the device, the channel of
  // the tone it plays (a permutation). `maxFrames`: the most one write can
  // take (ALSA's buffer); the scratch buffer holds that many frames. Throws
  // std::bad_alloc.
  ReorderingPort(PcmPort& device, std::vector<BYTE> toneChannelOfDevice, ULONG sampleBytes,
                 ULONG maxFrames);

  long Write(const BYTE* pFrames, ULONG frames) override;

 private:
  const std::vector<BYTE> source_;
  const ULONG sampleBytes_;
  const ULONG maxFrames_;
  std::vector<BYTE> scratch_;
};
