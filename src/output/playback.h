// SPDX-License-Identifier: MIT
#pragma once
// The playback device: one mixer device opened by name and set up for buffer
// playback in the settings' format, a ring of eight mixer buffers, and the
// event semaphore that counts the buffers the mixer hands back.
#include "platform/audio_mixer.h"
#include "platform/os_services.h"
#include "platform/types.h"

inline constexpr ULONG kRingBuffers = 8;

extern MCI_AMP_OPEN_PARMS AmpOpenParms;
extern MCI_MIXSETUP_PARMS MixSetupParms;
extern MCI_BUFFER_PARMS BufferParms;

// Linked through ulUserParm, the last record back to the first, so the link
// travels with each buffer.
extern MCI_MIX_BUFFER BufferRing[kRingBuffers];

extern MCI_MIX_BUFFER* pCurrentBuffer;  // the ring record to fill next
extern ULONG ulFreeBuffers;             // ring buffers the program may fill
extern HEV hevBufferDone;               // posted once for each buffer handed back

// Opens the device, sets up the mixer, allocates the ring and creates the
// semaphore. A failed device step is reported and ends the process.
void OpenPlayback();

// Closes the semaphore, frees the ring, takes the mixer down and closes the
// device; a failed step is reported and the next one still runs.
void ClosePlayback();

// Whether the device may still be playing what it was given: asked of the
// mixer, silently; a mixer that cannot tell is taken to be playing.
bool PlaybackHasLeftToPlay();

// The mixer's event routine, on the mixer's thread: posts hevBufferDone.
LONG MixerEvent(ULONG ulStatus, MCI_MIX_BUFFER* pBuffer, ULONG ulFlags);
