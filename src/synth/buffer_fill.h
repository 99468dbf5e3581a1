// SPDX-License-Identifier: MIT
#pragma once
// Fills a buffer with consecutive frames of the tone.
#include "platform/types.h"

// Value, fade (fade.h), encode and advance for every whole frame that fits in cbBuffer bytes;
// a remainder smaller than one frame is written silent. The layout of a frame
// is worked out once per buffer and the values a block of frames at a time.
void FillBuffer(BYTE* pbBuffer, ULONG cbBuffer);

// The same bytes, frame by frame through NextValue, FadeValues, EncodeFrame,
// Advance and AdvanceWalk:
// the straightforward reference that FillBuffer must match.
void FillBufferFrameByFrame(BYTE* pbBuffer, ULONG cbBuffer);
