// SPDX-License-Identifier: MIT
#pragma once
// Which of the device's channels plays each channel of the tone. The tone
// comes in the usual WAVE order (speaker_positions.h); the device has its own
// order: the channel map it reports, else the WAVE order where it can be
// asked for, else ALSA's own order for the count (front left, front right,
// rear left, rear right, front centre, low frequency, side left, side right,
// as ALSA's surround devices and its pulse plugin take them).
#include <vector>

#include "platform/mixer_notices.h"
#include "platform/types.h"

// What a device says of its channel map, and the one call that changes it;
// positions as in speaker_positions.h.
class ChannelMapPort {
 public:
  virtual ~ChannelMapPort() = default;
  // The map in effect; empty when the device tells none.
  virtual std::vector<BYTE> CurrentMap() = 0;
  // The first map the device offers for `channels` channels; empty for none.
  virtual std::vector<BYTE> OfferedMap(unsigned channels) = 0;
  // Asks for `map`: true when the device took it.
  virtual bool SetMap(const std::vector<BYTE>& map) = 0;
  // False for a device that plays on no speaker, whatever the order.
  virtual bool HasSpeakers() = 0;
};

struct ChannelOrder {
  std::vector<BYTE> deviceChannels;  // the device's positions, by its channel
  // For each channel of the device, the channel of the tone it plays; empty
  // when it plays each in the tone's own order.
  std::vector<BYTE> toneChannelOfDevice;
  ChannelOrderBasis basis = ChannelOrderBasis::kDeviceMap;
};

// The device's order for `channels` channels, asking it for the WAVE order
// where its map differs, and the channels moved to match: each channel of the
// tone goes to the device's channel of its position (a mono device's one
// channel is the front centre); those whose position the device lacks go to
// a rear speaker for a side one and the reverse, else to the device's
// channels left over, in order.
ChannelOrder ChooseChannelOrder(ChannelMapPort& device, unsigned channels);

// ALSA's own order for `channels` channels (1 to 8) where the device reports
// no map; 3 and 7, which have none, get that of 2 and 6 and a channel of no
// known position, as ALSA's pulse plugin gives them.
std::vector<BYTE> AlsaDefaultOrder(unsigned channels);

// The positions of the tone's channels on the device: deviceChannels put in
// the tone's order.
std::vector<BYTE> ToneChannelPositions(const ChannelOrder& order);
