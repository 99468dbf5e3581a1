// SPDX-License-Identifier: MIT
#include "platform/audio_mixer.h"

#include "platform/installed.h"

namespace {

// Passes mixer calls on with arguments and result unchanged, looking up the mixer in place anew
// for each one.
Installed<AudioMixer> installed;

AudioMixer& CurrentMixer() { return *installed; }

}  // namespace

// A call already running stays in the replaced mixer, so that one must outlive it.
AudioMixer* UseAudioMixer(AudioMixer* mixer) { return installed.Use(mixer); }

ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                     USHORT usUserParm) {
  return CurrentMixer().mciSendCommand(usDeviceID, usMessage, ulParam1, pParam2, usUserParm);
}

ULONG mciGetErrorString(ULONG ulError, char* pszBuffer, USHORT usLength) {
  return CurrentMixer().mciGetErrorString(ulError, pszBuffer, usLength);
}
