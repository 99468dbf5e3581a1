// SPDX-License-Identifier: MIT
#include "doubles/program_state.h"

#include <array>

#include "control/settings.h"
#include "output/playback.h"
#include "output/recording.h"
#include "synth/oscillator.h"

namespace {

// A copy of the records taken before main: they hold static initial values
// (the ring's links included), so the copy is what a new process starts with.
struct ProgramState {
  SETTINGS settings = Settings;
  WAV_HEADER wavHeader = WavHeader;
  HFILE hfRecording = ::hfRecording;
  ULONG ulBytesWritten = ::ulBytesWritten;
  MCI_AMP_OPEN_PARMS ampOpenParms = AmpOpenParms;
  MCI_MIXSETUP_PARMS mixSetupParms = MixSetupParms;
  MCI_BUFFER_PARMS bufferParms = BufferParms;
  std::array<MCI_MIX_BUFFER, kRingBuffers> bufferRing = std::to_array(BufferRing);
  MCI_MIX_BUFFER* pCurrentBuffer = ::pCurrentBuffer;
  ULONG ulFreeBuffers = ::ulFreeBuffers;
  HEV hevBufferDone = ::hevBufferDone;
  ULONGLONG ullPhase = ::ullPhase;
  ULONGLONG ullIncrement = ::ullIncrement;
  LONG lAmplitude = ::lAmplitude;
  LONG lSample = ::lSample;
};

const ProgramState kInitialState;

}  // namespace

void RestoreProgramState() {
  const ProgramState& s = kInitialState;
  Settings = s.settings;
  WavHeader = s.wavHeader;
  hfRecording = s.hfRecording;
  ulBytesWritten = s.ulBytesWritten;
  AmpOpenParms = s.ampOpenParms;
  MixSetupParms = s.mixSetupParms;
  BufferParms = s.bufferParms;
  for (ULONG i = 0; i < kRingBuffers; ++i) BufferRing[i] = s.bufferRing[i];
  pCurrentBuffer = s.pCurrentBuffer;
  ulFreeBuffers = s.ulFreeBuffers;
  hevBufferDone = s.hevBufferDone;
  ullPhase = s.ullPhase;
  ullIncrement = s.ullIncrement;
  lAmplitude = s.lAmplitude;
  lSample = s.lSample;
}
