// SPDX-License-Identifier: MIT
#pragma once
// What tonegen adds to the audio mixer of audio_mixer.h, on the same devices
// and error codes: a stream's last buffer is marked, so that its end is
// heard whole, and a device tells whether it has anything left to play. The
// real implementation is ALSA; tests put a double in its place with
// UseMixerAdditions.
#include "platform/types.h"

// In an MCI_MIX_BUFFER's ulFlags: the last buffer of a stream. Once the
// device has it, the mixer plays out all the device holds.
inline constexpr ULONG kBufferEndsStream = 0x00000001;

// Whether the open device `deviceId` has anything left to play of what it
// was given: true until it has played it all (a device given nothing, or one
// that plays nothing, has nothing left). 0, or an error code for
// mciGetErrorString.
ULONG QueryLeftToPlay(USHORT deviceId, bool* leftToPlay);

// The mixer behind the call above.
class MixerAdditions {
 public:
  virtual ~MixerAdditions() = default;
  virtual ULONG QueryLeftToPlay(USHORT deviceId, bool* leftToPlay) = 0;
};

// Routes the call to `additions` (UseSystemPlatform puts the system's in
// place); returns the one it replaces, which a test double puts back when it
// is done.
MixerAdditions* UseMixerAdditions(MixerAdditions* additions);
