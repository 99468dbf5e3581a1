// SPDX-License-Identifier: MIT
#include "platform/system/system_platform.h"

#include "platform/alsa/alsa_capture.h"
#include "platform/alsa/alsa_mixer.h"
#include "platform/audio_capture.h"
#include "platform/audio_mixer.h"
#include "platform/error_console.h"
#include "platform/mixer_additions.h"
#include "platform/os_additions.h"
#include "platform/os_services.h"
#include "platform/posix/posix_error_console.h"
#include "platform/posix/posix_os_additions.h"
#include "platform/posix/posix_os_services.h"

// Passes the address of one implementation object to each interface's Use function: POSIX objects
// for the system services, their additions and the error console, then ALSA objects for the mixer,
// its additions and the capture.
void UseSystemPlatform() {
  UseOsServices(&PosixOsServices());
  UseOsAdditions(&PosixOsAdditions());
  UseErrorConsole(&PosixErrorConsole());
  UseAudioMixer(&AlsaAudioMixer());
  UseMixerAdditions(&AlsaMixerAdditions());
  UseAudioCapture(&AlsaAudioCapture());
}
