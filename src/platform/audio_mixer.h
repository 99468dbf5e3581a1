// SPDX-License-Identifier: MIT
#pragma once
// The buffer-queue audio mixer: device commands through mciSendCommand, error
// texts through mciGetErrorString, and the write and event routines a mixer
// set-up exchanges (what tonegen adds is in mixer_additions.h). The real
// implementation is ALSA; tests put a double in its place with UseAudioMixer.
#include "platform/types.h"

// Messages.
inline constexpr USHORT MCI_OPEN = 1;
inline constexpr USHORT MCI_CLOSE = 2;
inline constexpr USHORT MCI_BUFFER = 62;
inline constexpr USHORT MCI_MIXSETUP = 63;

// Flags.
inline constexpr ULONG MCI_WAIT = 0x00000002;
inline constexpr ULONG MCI_OPEN_SHAREABLE = 0x00002000;
inline constexpr ULONG MCI_MIXSETUP_INIT = 0x00010000;
inline constexpr ULONG MCI_MIXSETUP_DEINIT = 0x00020000;
inline constexpr ULONG MCI_ALLOCATE_MEMORY = 0x00040000;
inline constexpr ULONG MCI_DEALLOCATE_MEMORY = 0x00080000;

// Mixer set-up values.
inline constexpr ULONG MCI_WAVE_FORMAT_PCM = 1;
inline constexpr ULONG MCI_PLAY = 4;
inline constexpr ULONG MCI_DEVTYPE_WAVEFORM_AUDIO = 7;

inline constexpr ULONG MCIERR_SUCCESS = 0;

// One buffer of sample memory. ulUserParm belongs to the program: the mixer
// never reads or writes it (it is pointer-sized so it can hold a link).
struct MCI_MIX_BUFFER {
  ULONG ulStructLength = 0;
  PVOID pBuffer = nullptr;
  ULONG ulBufferLength = 0;
  ULONG ulFlags = 0;
  PVOID ulUserParm = nullptr;
  ULONG ulTime = 0;
};

using PMIXERPROC = ULONG (*)(ULONG ulMixHandle, MCI_MIX_BUFFER* pBuffers, ULONG ulNumBuffers);
using PMIXEREVENT = LONG (*)(ULONG ulStatus, MCI_MIX_BUFFER* pBuffer, ULONG ulFlags);

struct MCI_AMP_OPEN_PARMS {
  ULONG hwndCallback = 0;
  USHORT usDeviceID = 0;
  const char* pszDeviceType = nullptr;
};

struct MCI_MIXSETUP_PARMS {
  ULONG hwndCallback = 0;
  ULONG ulBitsPerSample = 0;
  ULONG ulFormatTag = 0;
  ULONG ulSamplesPerSec = 0;
  ULONG ulChannels = 0;
  ULONG ulFormatMode = 0;
  ULONG ulDeviceType = 0;
  ULONG ulMixHandle = 0;
  PMIXERPROC pmixWrite = nullptr;
  PMIXEREVENT pmixEvent = nullptr;
  PVOID pExtendedInfo = nullptr;
  ULONG ulBufferSize = 0;
  ULONG ulNumBuffers = 0;
};

struct MCI_BUFFER_PARMS {
  ULONG hwndCallback = 0;
  ULONG ulStructLength = 0;
  ULONG ulNumBuffers = 0;
  ULONG ulBufferSize = 0;
  ULONG ulMintoStart = 0;
  ULONG ulSrcStart = 0;
  ULONG ulTgtStart = 0;
  MCI_MIX_BUFFER* pBufList = nullptr;
};

ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                     USHORT usUserParm);
ULONG mciGetErrorString(ULONG ulError, char* pszBuffer, USHORT usLength);

// The mixer behind the calls above.
class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  virtual ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                               USHORT usUserParm) = 0;
  virtual ULONG mciGetErrorString(ULONG ulError, char* pszBuffer, USHORT usLength) = 0;
};

// Routes the calls to `mixer` (UseSystemPlatform puts the system's in place);
// returns the one it replaces, which a test double puts back when it is done.
AudioMixer* UseAudioMixer(AudioMixer* mixer);
