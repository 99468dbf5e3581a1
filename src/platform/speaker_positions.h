// SPDX-License-Identifier: MIT
#pragma once
// Where a channel's speaker stands, as mixers report it: numbered as the bits
// of the WAVE channel mask (front left is bit 0), then the positions that
// mask has no bit for; and the positions the usual WAVE order gives each
// channel count, the order in which the program hands a mixer its samples.
#include "platform/types.h"

inline constexpr BYTE kSpeakerFrontLeft = 0;
inline constexpr BYTE kSpeakerFrontRight = 1;
inline constexpr BYTE kSpeakerFrontCentre = 2;
inline constexpr BYTE kSpeakerLowFrequency = 3;
inline constexpr BYTE kSpeakerRearLeft = 4;
inline constexpr BYTE kSpeakerRearRight = 5;
inline constexpr BYTE kSpeakerFrontLeftOfCentre = 6;
inline constexpr BYTE kSpeakerFrontRightOfCentre = 7;
inline constexpr BYTE kSpeakerRearCentre = 8;
inline constexpr BYTE kSpeakerSideLeft = 9;
inline constexpr BYTE kSpeakerSideRight = 10;
inline constexpr BYTE kSpeakerTopCentre = 11;
inline constexpr BYTE kSpeakerTopFrontLeft = 12;
inline constexpr BYTE kSpeakerTopFrontCentre = 13;
inline constexpr BYTE kSpeakerTopFrontRight = 14;
inline constexpr BYTE kSpeakerTopRearLeft = 15;
inline constexpr BYTE kSpeakerTopRearCentre = 16;
inline constexpr BYTE kSpeakerTopRearRight = 17;
inline constexpr BYTE kSpeakerMono = 18;        // the one channel of a mono output
inline constexpr BYTE kSpeakerNotConnected = 19;  // a channel the output does not play
inline constexpr BYTE kSpeakerPositions = 20;
// A channel whose position is not known.
inline constexpr BYTE kSpeakerUnknown = 0xFF;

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
