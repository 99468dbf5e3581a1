// SPDX-License-Identifier: MIT
#pragma once
// The speaker positions in words, and the positions the usual WAVE order
// gives each channel count.
#include "platform/speaker_positions.h"
#include "platform/types.h"

// Each position in words, by its number: "front centre".
inline constexpr const char* kSpeakerNames[kSpeakerPositions] = {
    "front left",   "front right",        "front centre",    "low frequency",
    "rear left",    "rear right",         "front left of centre", "front right of centre",
    "rear centre",  "side left",          "side right",      "top centre",
    "top front left", "top front centre", "top front right", "top rear left",
    "top rear centre", "top rear right", "mono", "no speaker"};

// The WAVE channel mask the usual order gives ulChannels channels (1 to 8),
// its positions in the order of their bits: mono front centre, stereo, 3.0,
// quad, 5.0, 5.1, 6.1, 7.1. 0 for other counts.
inline constexpr ULONG WaveChannelMask(ULONG ulChannels) {
  constexpr ULONG kMasks[] = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x70F, 0x63F};
  return ulChannels < sizeof kMasks / sizeof kMasks[0] ? kMasks[ulChannels] : 0;
}

// The position of channel ulChannel (from 0) of ulChannels in the usual WAVE
// order: the mask's bits, lowest first.
inline constexpr BYTE WavePosition(ULONG ulChannels, ULONG ulChannel) {
  ULONG ulMask = WaveChannelMask(ulChannels);
  for (BYTE bBit = 0; bBit < 32; ++bBit) {
    if ((ulMask >> bBit & 1) == 0) continue;
    if (ulChannel-- == 0) return bBit;
  }
  return kSpeakerUnknown;
}
