// SPDX-License-Identifier: MIT
#pragma once
// A set-up ALSA device's channel map, in the positions of
// speaker_positions.h.
#include <alsa/asoundlib.h>

#include <vector>

#include "platform/alsa/channel_order.h"
#include "platform/types.h"

class AlsaChannelMaps final : public ChannelMapPort {
 public:
  explicit AlsaChannelMaps(snd_pcm_t* pcm) : pcm_(pcm) {}
  std::vector<BYTE> CurrentMap() override;
  std::vector<BYTE> OfferedMap(unsigned channels) override;
  bool SetMap(const std::vector<BYTE>& map) override;
  bool HasSpeakers() override { return snd_pcm_type(pcm_) != SND_PCM_TYPE_NULL; }

 private:
  snd_pcm_t* pcm_;
};

// The position of one ALSA channel map entry; a position ALSA knows but the
// WAVE mask does not becomes kSpeakerUnknown.
BYTE SpeakerOfAlsaPosition(unsigned position);
