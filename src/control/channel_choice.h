// SPDX-License-Identifier: MIT
#pragma once
// Channels as --mute, --invert and --solo name them, as they were read: by
// number, one or a range ("3", "4-6"), and by the short name of their speaker
// ("FC", "LFE"), which says a channel only once the count is known.
#include "platform/types.h"

struct ChannelChoice {
  BYTE bNumbers = 0;     // bit 0 for channel 1
  ULONG ulSpeakers = 0;  // bits of the speaker positions (platform/speaker_positions.h)
};
