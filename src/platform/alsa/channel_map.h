// SPDX-License-Identifier: MIT
#pragma once
// Where the device puts each channel: its ALSA channel map, in the positions
// of speaker_positions.h.
#include <alsa/asoundlib.h>

#include <vector>

#include "platform/types.h"

// The map of a set-up device, or where it has none the first map it offers
// for `channels` channels; empty when it tells neither. A position ALSA
// knows but the WAVE mask does not becomes kSpeakerUnknown.
std::vector<BYTE> DeviceChannelPositions(snd_pcm_t* pcm, unsigned channels);

// The position of one ALSA channel map entry.
BYTE SpeakerOfAlsaPosition(unsigned position);
