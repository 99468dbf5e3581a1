// SPDX-License-Identifier: MIT
#pragma once
// How much a recording file can hold: its header counts the samples in two
// 32-bit sizes, the data chunk's and the RIFF chunk's (the data and the
// header's bytes after the RIFF size), and the file's size, header, data and
// the pad byte after odd data, is set in 32 bits when it is finished.
#include "platform/types.h"

// The most sample bytes a recording of ulChannels channels can count, in
// whole frames of cbFrame bytes; 0 when a frame holds no byte.
ULONG LongestWavData(ULONGLONG cbFrame, ULONG ulChannels);
