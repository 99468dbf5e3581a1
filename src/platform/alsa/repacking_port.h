// SPDX-License-Identifier: MIT
#pragma once
// The device end of a stream whose device takes the program's samples only in
// a wider container: takes whole frames in the program's format, repacks them
// into a scratch buffer and writes that, so the mixer thread's loop (partial
// writes, waits, recovery) runs as for any device. Counts are frames on both
// sides.
#include <vector>

#include "platform/alsa/forwarding_port.h"
#include "platform/alsa/sample_repack.h"

class RepackingPort final : public ForwardingPort {
 public:
  // `maxFrames`: the most one write can take (ALSA's buffer); the scratch
  // buffer holds that many frames. Throws std::bad_alloc.
  RepackingPort(PcmPort& device, Repacking repacking, ULONG channels, ULONG maxFrames);

  long Write(const BYTE* pFrames, ULONG frames) override;

 private:
  const Repacking repacking_;
  const ULONG channels_;
  const ULONG maxFrames_;
  std::vector<BYTE> scratch_;
};
