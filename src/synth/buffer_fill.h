#pragma once
// Fills a buffer with consecutive frames of the tone.
#include "platform/types.h"

// Value, encode and advance for every whole frame that fits in cbBuffer bytes;
// a remainder smaller than one frame is written silent.
void FillBuffer(BYTE* pbBuffer, ULONG cbBuffer);
