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
// always ends.
FRAME_POSITION EncodeFrame(BYTE* pbWrite, ULONG cbFree);
