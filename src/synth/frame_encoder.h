// SPDX-License-Identifier: MIT
#pragma once
// Writes lSample as one frame in the sample width and channel count of
// Settings, applying each channel's mute and invert bit.
#include "platform/types.h"

struct FRAME_POSITION {
  BYTE* pbWrite;  // where the next frame goes
  ULONG cbFree;   // bytes still free after it
};

// Bytes one encoded frame takes: one or two samples of 1 to 4 bytes.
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
// the top cbSample bytes of the value; the samples of a frame, side by side
// from its low bits, are masked by ullKeep (nothing kept of a muted channel)
// and XORed with ullFlip (the complement, the 8-bit offset, the silent 8-bit
// sample).
struct FRAME_LAYOUT {
  ULONG cbSample;   // bytes per sample, 1 to 4
  ULONG cSamples;   // samples per frame, 1 or 2
  ULONGLONG ullKeep;
  ULONGLONG ullFlip;
  // Writes one frame per value and returns the position after the last.
  BYTE* (*pfnWriteFrames)(const FRAME_LAYOUT& layout, const LONG* plValues, ULONG cFrames,
                          BYTE* pbWrite);
};

FRAME_LAYOUT CurrentFrameLayout();
