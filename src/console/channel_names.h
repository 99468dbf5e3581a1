// SPDX-License-Identifier: MIT
#pragma once
// The channels in words: each by its number and its speaker ("3 front
// centre"), from the channel map the playing device reports, or where it
// reports none (or one of another count) the usual WAVE order.
// The mixer moves each channel to the device's channel of its speaker, so the
// names are those of the WAVE order except where the device has no such
// speaker.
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

// Which channels of the recording's order (the usual WAVE order, which its
// header states) play elsewhere, on a device without their speakers: "the
// output plays channels 3 on side left and 4 on side right, where test.wav
// has them as front centre and low frequency". "" when every channel has its
// speaker.
std::string ChannelOrderNote();

// Which order the device's channels were taken to be in where it reports no
// channel map, for three channels or more: "the output reports no channel
// map; its 6 channels are taken to be in ALSA's order: front left, front
// right, rear left, rear right, front centre and low frequency". "" when the
// device reports one.
std::string AssumedOrderNote();
