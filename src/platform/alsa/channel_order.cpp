// SPDX-License-Identifier: MIT
#include "platform/alsa/channel_order.h"

#include "platform/speaker_positions.h"

namespace {

std::vector<BYTE> WaveOrder(unsigned channels) {
  std::vector<BYTE> positions;
  for (unsigned channel = 0; channel < channels; ++channel) {
    positions.push_back(WavePosition(channels, channel));
  }
  return positions;
}

// A mono device's only channel stands where a mono tone's front centre does.
BYTE Place(BYTE position) { return position == kSpeakerMono ? kSpeakerFrontCentre : position; }

// Where a channel without its own speaker goes best: a side channel to the
// rear speaker on its side, and the reverse.
BYTE Neighbour(BYTE position) {
  switch (position) {
    case kSpeakerSideLeft: return kSpeakerRearLeft;
    case kSpeakerSideRight: return kSpeakerRearRight;
    case kSpeakerRearLeft: return kSpeakerSideLeft;
    case kSpeakerRearRight: return kSpeakerSideRight;
    default: return kSpeakerUnknown;
  }
}

// For each device channel the tone channel of its position, else of its
// neighbour's, the rest of the tone's channels on the device's channels left
// over, in order; empty when that is the tone's own order.
std::vector<BYTE> Matched(const std::vector<BYTE>& device, const std::vector<BYTE>& tone) {
  constexpr BYTE kFree = 0xFF;
  std::vector<BYTE> source(device.size(), kFree);
  std::vector<bool> placed(tone.size(), false);
  const auto pair = [&](auto same) {
    for (std::size_t d = 0; d < device.size(); ++d) {
      for (std::size_t t = 0; t < tone.size() && source[d] == kFree; ++t) {
        if (!placed[t] && same(device[d], tone[t])) {
          source[d] = static_cast<BYTE>(t);
          placed[t] = true;
        }
      }
    }
  };
  pair([](BYTE d, BYTE t) { return Place(d) == Place(t); });
  pair([](BYTE d, BYTE t) { return d != kSpeakerUnknown && Neighbour(t) == d; });
  std::size_t next = 0;
  for (BYTE& channel : source) {
    if (channel != kFree) continue;
    while (placed[next]) ++next;
    channel = static_cast<BYTE>(next);
    placed[next] = true;
  }
  for (std::size_t d = 0; d < source.size(); ++d) {
    if (source[d] != d) return source;
  }
  return {};
}

}  // namespace

std::vector<BYTE> AlsaDefaultOrder(unsigned channels) {
  static constexpr BYTE kOrder[] = {kSpeakerFrontLeft,   kSpeakerFrontRight,   kSpeakerRearLeft,
                                    kSpeakerRearRight,   kSpeakerFrontCentre,  kSpeakerLowFrequency,
                                    kSpeakerSideLeft,    kSpeakerSideRight};
  if (channels == 1) return {kSpeakerMono};
  if (channels > 8) return {};
  std::vector<BYTE> order(kOrder, kOrder + channels);
  // 3 and 7 have no order of their own: that of 2 and 6, and one more.
  if (channels == 3 || channels == 7) order.back() = kSpeakerUnknown;
  return order;
}

ChannelOrder ChooseChannelOrder(ChannelMapPort& device, unsigned channels) {
  const std::vector<BYTE> wave = WaveOrder(channels);
  ChannelOrder order;
  std::vector<BYTE> current = device.CurrentMap();
  if (current.size() != channels) current.clear();
  // A device that can be set is asked for the tone's order, and believed
  // only when it then reports that order.
  if (current != wave && device.SetMap(wave)) {
    if (const std::vector<BYTE> set = device.CurrentMap(); set == wave) current = set;
  }
  if (current.empty()) current = device.OfferedMap(channels);
  if (current.size() != channels && !device.HasSpeakers()) {
    current = wave;
    order.basis = ChannelOrderBasis::kNoSpeakers;
  }
  if (current.size() != channels) {
    current = AlsaDefaultOrder(channels);
    order.basis = ChannelOrderBasis::kAlsaOrder;
  }
  order.toneChannelOfDevice = Matched(current, wave);
  order.deviceChannels = std::move(current);
  return order;
}

std::vector<BYTE> ToneChannelPositions(const ChannelOrder& order) {
  std::vector<BYTE> positions = order.deviceChannels;
  for (std::size_t d = 0; d < order.toneChannelOfDevice.size(); ++d) {
    positions[order.toneChannelOfDevice[d]] = order.deviceChannels[d];
  }
  return positions;
}
