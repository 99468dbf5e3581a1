// SPDX-License-Identifier: MIT
#pragma once
// How much a recording file can hold: its header counts the samples in two
// 32-bit sizes, the data chunk's and the RIFF chunk's (the data and 36 more).
#include "platform/types.h"

// The most sample bytes a recording can count, in whole frames of cbFrame
// bytes; 0 when a frame holds no byte.
ULONG LongestWavData(ULONGLONG cbFrame);
