// SPDX-License-Identifier: MIT
#include "platform/alsa/channel_map.h"

#include <cstdlib>
#include <memory>

#include "platform/speaker_positions.h"

namespace {

// Translates between ALSA's channel map entries and the mixer's speaker positions, both ways from
// the one switch in SpeakerOfAlsaPosition: maps are read through it entry by entry, and SetMap
// searches it backwards through AlsaPositionOfSpeaker. What ALSA allocates for a query is freed
// here, once its positions are copied into a vector.
std::vector<BYTE> Positions(const snd_pcm_chmap_t& map) {
  std::vector<BYTE> positions;
  for (unsigned i = 0; i < map.channels; ++i) positions.push_back(SpeakerOfAlsaPosition(map.pos[i]));
  return positions;
}

// The ALSA entry of a position; SND_CHMAP_UNKNOWN for one ALSA has none for.
unsigned AlsaPositionOfSpeaker(BYTE speaker) {
  // The search starts at SND_CHMAP_UNKNOWN, which is 0, so kSpeakerUnknown matches there at once
  // and comes back as having no entry.
  for (unsigned position = 0; position <= SND_CHMAP_LAST; ++position) {
    if (SpeakerOfAlsaPosition(position) == speaker) return position;
  }
  return SND_CHMAP_UNKNOWN;
}

}  // namespace

BYTE SpeakerOfAlsaPosition(unsigned position) {
  // The mask takes off the flag bits ALSA keeps above the position, so a front left marked as
  // phase-inverted is still front left.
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

std::vector<BYTE> AlsaChannelMaps::CurrentMap() {
  const std::unique_ptr<snd_pcm_chmap_t, decltype(&std::free)> current(snd_pcm_get_chmap(pcm_),
                                                                       &std::free);
  return current ? Positions(*current) : std::vector<BYTE>{};
}

std::vector<BYTE> AlsaChannelMaps::OfferedMap(unsigned channels) {
  snd_pcm_chmap_query_t** offered = snd_pcm_query_chmaps(pcm_);
  if (offered == nullptr) return {};
  std::vector<BYTE> positions;
  for (snd_pcm_chmap_query_t** query = offered; *query != nullptr; ++query) {
    if ((*query)->map.channels == channels) {
      positions = Positions((*query)->map);
      break;
    }
  }
  snd_pcm_free_chmaps(offered);
  return positions;
}

bool AlsaChannelMaps::SetMap(const std::vector<BYTE>& map) {
  // snd_pcm_chmap_t is a channel count followed by that many unsigned positions, so this flat
  // vector has its layout: front left and front right become {2, SND_CHMAP_FL, SND_CHMAP_FR}.
  std::vector<unsigned> entries{static_cast<unsigned>(map.size())};
  for (BYTE position : map) {
    const unsigned alsa = AlsaPositionOfSpeaker(position);
    // One position without an ALSA entry refuses the whole map, before the device is asked for
    // anything.
    if (alsa == SND_CHMAP_UNKNOWN) return false;
    entries.push_back(alsa);
  }
  return snd_pcm_set_chmap(pcm_, reinterpret_cast<const snd_pcm_chmap_t*>(entries.data())) == 0;
}
