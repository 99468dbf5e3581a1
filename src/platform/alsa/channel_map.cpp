// SPDX-License-Identifier: MIT
#include "platform/alsa/channel_map.h"

#include <cstdlib>
#include <memory>

#include "platform/speaker_positions.h"

namespace {

// Translates ALSA channel maps into the program's speaker positions, one byte per channel in the
// map's own order. DeviceChannelPositions picks the map, preferring the one in force over those
// the device merely offers. Positions then walks its entries and has SpeakerOfAlsaPosition
// translate each one.
std::vector<BYTE> Positions(const snd_pcm_chmap_t& map) {
  std::vector<BYTE> positions;
  for (unsigned i = 0; i < map.channels; ++i) positions.push_back(SpeakerOfAlsaPosition(map.pos[i]));
  return positions;
}

}  // namespace

BYTE SpeakerOfAlsaPosition(unsigned position) {
  // ALSA keeps flags such as phase inversion above the position bits; masked off, an inverted
  // front left still counts as front left.
  switch (position & SND_CHMAP_POSITION_MASK) {
    case SND_CHMAP_FL: return kSpeakerFrontLeft;
    case SND_CHMAP_FR: return kSpeakerFrontRight;
    case SND_CHMAP_FC: return kSpeakerFrontCentre;
    case SND_CHMAP_LFE: return kSpeakerLowFrequency;
    case SND_CHMAP_RL: return kSpeakerRearLeft;
    case SND_CHMAP_RR: return kSpeakerRearRight;
    case SND_CHMAP_FLC: return kSpeakerFrontLeftOfCentre;
    case SND_CHMAP_FRC: return kSpeakerFrontRightOfCentre;
    case SND_CHMAP_RC: return kSpeakerRearCentre;
    case SND_CHMAP_SL: return kSpeakerSideLeft;
    case SND_CHMAP_SR: return kSpeakerSideRight;
    case SND_CHMAP_TC: return kSpeakerTopCentre;
    case SND_CHMAP_TFL: return kSpeakerTopFrontLeft;
    case SND_CHMAP_TFC: return kSpeakerTopFrontCentre;
    case SND_CHMAP_TFR: return kSpeakerTopFrontRight;
    case SND_CHMAP_TRL: return kSpeakerTopRearLeft;
    case SND_CHMAP_TRC: return kSpeakerTopRearCentre;
    case SND_CHMAP_TRR: return kSpeakerTopRearRight;
    case SND_CHMAP_MONO: return kSpeakerMono;
    case SND_CHMAP_NA: return kSpeakerNotConnected;
    default: return kSpeakerUnknown;
  }
}

std::vector<BYTE> DeviceChannelPositions(snd_pcm_t* pcm, unsigned channels) {
  // ALSA allocates this map with malloc and leaves it to the caller, hence free as the deleter.
  const std::unique_ptr<snd_pcm_chmap_t, decltype(&std::free)> current(snd_pcm_get_chmap(pcm),
                                                                       &std::free);
  // A map for another channel count would not line up with the stream's samples, so it is passed
  // over.
  if (current && current->channels == channels) return Positions(*current);
  snd_pcm_chmap_query_t** offered = snd_pcm_query_chmaps(pcm);
  if (offered == nullptr) return {};
  std::vector<BYTE> positions;
  for (snd_pcm_chmap_query_t** query = offered; *query != nullptr; ++query) {
    if ((*query)->map.channels == channels) {
      positions = Positions((*query)->map);
      break;
    }
  }
  // The positions were copied out, so the whole list can go.
  snd_pcm_free_chmaps(offered);
  return positions;
}
