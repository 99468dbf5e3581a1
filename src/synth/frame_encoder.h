// SPDX-License-Identifier: MIT
#pragma once
// Writes lSample (or, from a part with values per channel, alSamples) as one frame in the sample width and channel count of
// Settings, applying each channel's mute and invert bit and the walk's gate
// (walk.h): a channel out of its turn is silent.
#include "platform/types.h"
#include "synth/frame_size.h"

struct FRAME_POSITION {
  BYTE* pbWrite;  // where the next frame goes
  ULONG cbFree;   // bytes still free after it
};

// Samples in one frame of Settings (FrameSamplesOf).
ULONG EncodedFrameSamples();

// Bytes one encoded frame takes: 1 to 8 samples of 1 to 4 bytes.
ULONG EncodedFrameBytes();

// The byte that fills silent samples of the current width.
BYTE SilentByte();

// Writes one frame at pbWrite if it fits in cbFree bytes. A remainder smaller
// than a frame is not touched and is returned as 0 bytes free, so a fill loop
// always ends. Straightforward, sample by sample: the frame-by-frame fill's
// encoder, which the block writer below must match byte for byte.
FRAME_POSITION EncodeFrame(BYTE* pbWrite, ULONG cbFree);

// How frames are written under the current Settings, worked out once for a
// whole buffer, with a writer for many frames at a time. A channel's sample is
// the top cbSample bytes of the value, masked by its aulKeep (nothing kept of
// a muted channel) and XORed with its aulFlip (the complement, the 8-bit
// offset, the silent 8-bit sample), both in the sample's width.
struct FRAME_LAYOUT {
  ULONG cbSample;  // bytes per sample, 1 to 4
  ULONG cSamples;  // samples per frame, 1 to kMaxChannels
  ULONG aulKeep[kMaxChannels];
  ULONG aulFlip[kMaxChannels];
  // Writes one frame per value and returns the position after the last.
  BYTE* (*pfnWriteFrames)(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                          BYTE* pbWrite);
  // The same from cSamples values a frame, one for each channel.
  BYTE* (*pfnWriteChannelFrames)(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                                 BYTE* pbWrite);
};

FRAME_LAYOUT CurrentFrameLayout();

// The layout with every channel outside bAudible (bit 0 channel 1) silent.
FRAME_LAYOUT SilencedExcept(FRAME_LAYOUT layout, BYTE bAudible);
