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

// Where that device puts each channel (speaker_positions.h), as its channel
// map says; empty when it tells none.
std::vector<BYTE> PlayingChannelPositions();

void NotePlayingDevice(const std::string& label);
void NotePlayingChannels(const std::vector<BYTE>& positions);
void NoteUnderrunRecovered(ULONG ulStarvedMs);
void NoteOutputLost(const std::string& text);
