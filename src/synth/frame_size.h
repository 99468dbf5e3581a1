// SPDX-License-Identifier: MIT
#pragma once
// The size of an encoded frame, from the bit count and the channel count.
#include "platform/types.h"

// The most channels a frame holds.
inline constexpr ULONG kMaxChannels = 8;

// Bytes per sample, from the low byte of the bit count: only 16, 24 and
// values above 24 select the wider forms.
inline ULONG SampleBytesOf(ULONG ulBitsPerSample) {
  const BYTE bBits = static_cast<BYTE>(ulBitsPerSample);
  if (bBits > 24) return 4;
  if (bBits == 24) return 3;
  if (bBits == 16) return 2;
  return 1;
}

// Samples in one frame: the low byte of the channel count, 0 taken as 1 and
// more than kMaxChannels as kMaxChannels (the device refuses such counts at
// set-up, before anything is encoded).
inline ULONG FrameSamplesOf(ULONG ulChannels) {
  const ULONG ulLow = static_cast<BYTE>(ulChannels);
  return ulLow == 0 ? 1 : ulLow > kMaxChannels ? kMaxChannels : ulLow;
}
