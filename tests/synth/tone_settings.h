// SPDX-License-Identifier: MIT
#pragma once
// The settings a synth test plays, set straight into Settings: the fields the
// slash options would store, the rest their defaults. Frequencies are given
// below half the rate, as the option scan would leave them.
#include <string>

#include "records/run_state.h"
#include "records/settings.h"

struct TONE {
  ULONG ulBits = 32;
  ULONG ulChannels = 2;
  ULONG ulRate = 192000;
  ULONG ulFrequency = 1000;
  BYTE bWaveform = kWaveSine;
  BYTE bAttenuation = 0;
  BYTE bMute = 0;
  BYTE bInvert = 0;
};

// Every run state back to its start, then the tone's fields.
inline void SetTone(const TONE& tone) {
  RestoreRunStates();
  Settings.ulBitsPerSample = tone.ulBits;
  Settings.ulChannels = tone.ulChannels;
  Settings.ulSamplesPerSec = tone.ulRate;
  Settings.ulFrequency = tone.ulFrequency;
  Settings.bWaveform = tone.bWaveform;
  Settings.bAttenuation = tone.bAttenuation;
  Settings.bMuteMask = tone.bMute;
  Settings.bInvertMask = tone.bInvert;
}

// The tone as the slash options write it, for the failure messages.
inline std::string ToneText(const TONE& tone) {
  return "/b" + std::to_string(tone.ulBits) + "/c" + std::to_string(tone.ulChannels) + "/s" +
         std::to_string(tone.ulRate) + "/f" + std::to_string(tone.ulFrequency) + "/w" +
         std::to_string(tone.bWaveform) + "/v" + std::to_string(tone.bAttenuation) + "/m" +
         std::to_string(tone.bMute) + "/i" + std::to_string(tone.bInvert);
}
