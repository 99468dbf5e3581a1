// SPDX-License-Identifier: MIT
#pragma once
// The channels in words: each by its number and its speaker ("3 front
// centre"), from the channel map the playing device reports, or where it
// reports none (or one of another count) the usual WAVE order.
#include <string>

#include "platform/types.h"

// A channel count in words: "mono", "stereo", "6 channels".
std::string ChannelCountWords(ULONG ulChannels);

// A sample format in words: "24-bit 96000 Hz stereo".
std::string FormatWords(ULONG ulBitsPerSample, ULONG ulSamplesPerSec, ULONG ulChannels);

// Channel ulChannel (from 1) of the tone: "3 front centre".
std::string ChannelName(ULONG ulChannel);

// Every channel of the tone, apart by commas: "1 front left, 2 front right".
std::string ChannelNames();

// The channels of bMask (bit 0 channel 1): "channel 3 front centre",
// "channels 3 front centre and 4 low frequency"; "" for none.
std::string MaskedChannels(BYTE bMask);

// Where the device's map puts a channel elsewhere than the recording's order
// (the usual WAVE order, which its header states) says: "the output plays
// channel 3 on rear left and 5 on front centre, where test.wav has them as
// front centre and rear left". "" when they agree or the device tells none.
std::string ChannelOrderNote();
