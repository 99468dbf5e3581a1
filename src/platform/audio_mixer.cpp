// SPDX-License-Identifier: MIT
#include "platform/audio_mixer.h"

#include <atomic>

#include "platform/alsa/alsa_mixer.h"

namespace {

std::atomic<AudioMixer*> installed{nullptr};

// The mixer a test installed, else the one real output: ALSA.
AudioMixer& CurrentMixer() {
  AudioMixer* mixer = installed.load(std::memory_order_acquire);
  return mixer != nullptr ? *mixer : AlsaAudioMixer();
}

}  // namespace

void UseAudioMixer(AudioMixer* mixer) { installed.store(mixer, std::memory_order_release); }

ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                     USHORT usUserParm) {
  return CurrentMixer().mciSendCommand(usDeviceID, usMessage, ulParam1, pParam2, usUserParm);
}

ULONG mciGetErrorString(ULONG ulError, char* pszBuffer, USHORT usLength) {
  return CurrentMixer().mciGetErrorString(ulError, pszBuffer, usLength);
}
