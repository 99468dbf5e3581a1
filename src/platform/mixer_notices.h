// SPDX-License-Identifier: MIT
#pragma once
// What a mixer tells the program beside its result codes, as it happens: the
// device it plays on, each underrun it recovers from, and the loss of its
// output. Mixers call the Note functions; the program listens with
// ObserveMixer.
#include <string>
#include <vector>

#include "platform/types.h"

class MixerObserver {
 public:
  virtual ~MixerObserver() = default;
  // On the mixer's thread: the device played on after it ran out of samples
  // for `ulStarvedMs` milliseconds.
  virtual void UnderrunRecovered(ULONG ulStarvedMs) = 0;
  // On the mixer's thread: the output stopped for good; `text` names the
  // device and says why ("Ampmix03 (ALSA default) stopped playing: ...").
  virtual void OutputLost(const std::string& text) = 0;
};

// Routes the notes to `observer`; nullptr: nobody listens.
void ObserveMixer(MixerObserver* observer);

// The mixer's name for the device whose buffers were allocated last:
// "Ampmix03 (ALSA default)". Empty when no mixer named one.
std::string PlayingDeviceLabel();

// Where the device's channels stand, as its channel map says or as assumed
// where it reports none.
enum class ChannelOrderBasis {
  kDeviceMap,  // the map the device reports, or the one asked of it
  kAlsaOrder,  // no map: ALSA's own order for the count (for 3 and 7, that of 2 and 6
               // and a channel of no known position, as ALSA's pulse plugin takes them)
  kNoSpeakers,  // no map, and the device plays on no speaker (ALSA's null): the WAVE order
};

// Where each channel of the tone sounds on the playing device: positions
// (speaker_positions.h) by the tone's channel, which the mixer moves to the
// device's channel of that position, and the device's own order.
struct PlayingChannels {
  std::vector<BYTE> toneChannels;    // empty: no device plays
  std::vector<BYTE> deviceChannels;  // the device's positions, by its channel
  ChannelOrderBasis basis = ChannelOrderBasis::kDeviceMap;
};

// Those of the device whose buffers were allocated last.
PlayingChannels PlayingChannelPositions();

void NotePlayingDevice(const std::string& label);
void NotePlayingChannels(const PlayingChannels& channels);
void NoteUnderrunRecovered(ULONG ulStarvedMs);
void NoteOutputLost(const std::string& text);
