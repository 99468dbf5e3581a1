// SPDX-License-Identifier: MIT
#include "output/playback.h"

#include "console/console.h"
#include "console/failure_reasons.h"
#include "platform/mixer_additions.h"
#include "records/exit_status.h"
#include "records/run_state.h"
#include "records/settings.h"

// Brings the mixer device up and down around a ring of buffers, with the parameter records shared
// by both directions. Opening yields the device id that later commands use, the mixer setup yields
// the buffer size, and the allocation then fills the ring. While the device plays, MixerEvent
// signals returned buffers through the semaphore. A failed device step ends the process on the way
// up but is only reported on the way down.
constinit MCI_AMP_OPEN_PARMS AmpOpenParms{.pszDeviceType = Settings.szDeviceName};

// The sample format here is only a starting value: OpenPlayback replaces bits, rate and channels
// from Settings before the mixer sees them.
constinit MCI_MIXSETUP_PARMS MixSetupParms{
    .ulBitsPerSample = 32,
    .ulFormatTag = MCI_WAVE_FORMAT_PCM,
    .ulSamplesPerSec = 192000,
    .ulChannels = 2,
    .ulFormatMode = MCI_PLAY,
    .ulDeviceType = MCI_DEVTYPE_WAVEFORM_AUDIO,
    .pmixEvent = MixerEvent,
    .ulNumBuffers = kRingBuffers,
};

constinit MCI_MIX_BUFFER BufferRing[kRingBuffers] = {
    {.ulUserParm = &BufferRing[1]}, {.ulUserParm = &BufferRing[2]}, {.ulUserParm = &BufferRing[3]},
    {.ulUserParm = &BufferRing[4]}, {.ulUserParm = &BufferRing[5]}, {.ulUserParm = &BufferRing[6]},
    {.ulUserParm = &BufferRing[7]}, {.ulUserParm = &BufferRing[0]},
};

constinit MCI_BUFFER_PARMS BufferParms{
    .ulStructLength = 32,
    .ulNumBuffers = kRingBuffers,
    .pBufList = BufferRing,
};

constinit MCI_MIX_BUFFER* pCurrentBuffer = &BufferRing[0];
constinit ULONG ulFreeBuffers = kRingBuffers;
constinit HEV hevBufferDone = 0;

const RunState kPlaybackState{AmpOpenParms,   MixSetupParms, BufferParms,  BufferRing,
                              pCurrentBuffer, ulFreeBuffers, hevBufferDone};

namespace {

// Sends a command to the open device, waiting for it to finish.
ULONG SendToDevice(USHORT usMessage, ULONG ulFlags, PVOID pParms) {
  // The id is the one MCI_OPEN stored, so this is of use only between opening and closing the
  // device.
  return mciSendCommand(AmpOpenParms.usDeviceID, usMessage, MCI_WAIT | ulFlags, pParms, 0);
}

// A failed start-up step leaves everything as it is and ends the process; an
// output that cannot be opened is shown the ways out.
void EndOnFailure(ULONG ulError, bool bOpening = false) {
  // Returning on success lets each start-up call be wrapped directly; the code after such a call
  // runs only if it succeeded.
  if (ulError == MCIERR_SUCCESS) return;
  ReportMciError(ulError);
  if (bOpening) SuggestOtherOutput(Settings.szDeviceName);
  DosExit(EXIT_PROCESS, kExitFailed);
}

}  // namespace

void OpenPlayback() {
  WriteProgress(Progress::kOpeningDevice);
  // The id passed is 0 because the device has none until this command fills it in.
  EndOnFailure(mciSendCommand(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_SHAREABLE, &AmpOpenParms, 0), true);

  WriteProgress(Progress::kInformingDartUsed);
  MixSetupParms.ulBitsPerSample = Settings.ulBitsPerSample;
  MixSetupParms.ulSamplesPerSec = Settings.ulSamplesPerSec;
  MixSetupParms.ulChannels = Settings.ulChannels;
  EndOnFailure(SendToDevice(MCI_MIXSETUP, MCI_MIXSETUP_INIT, &MixSetupParms));

  // Must follow the setup, in which the mixer supplies the buffer size.
  BufferParms.ulBufferSize = MixSetupParms.ulBufferSize;
  WriteProgress(Progress::kAllocatingBuffers);
  EndOnFailure(SendToDevice(MCI_BUFFER, MCI_ALLOCATE_MEMORY, &BufferParms));

  WriteProgress(Progress::kCreatingSemaphore);
  DosCreateEventSem(nullptr, &hevBufferDone, DC_SEM_SHARED, 0);
}

void ClosePlayback() {
  WriteProgress(Progress::kClosingSemaphore);
  DosCloseEventSem(hevBufferDone);  // a later MixerEvent's post just fails

  WriteProgress(Progress::kDeallocatingBuffers);
  ReportMciError(SendToDevice(MCI_BUFFER, MCI_DEALLOCATE_MEMORY, &BufferParms));

  WriteProgress(Progress::kInformingDartEnded);
  ReportMciError(SendToDevice(MCI_MIXSETUP, MCI_MIXSETUP_DEINIT, &MixSetupParms));

  WriteProgress(Progress::kClosingDevice);
  // Comes last because the two commands before it still address the open device.
  ReportMciError(SendToDevice(MCI_CLOSE, 0, &AmpOpenParms));
}

bool PlaybackHasLeftToPlay() {
  bool bLeftToPlay = true;
  // False only when the query succeeds and clears the flag.
  return QueryLeftToPlay(AmpOpenParms.usDeviceID, &bLeftToPlay) != MCIERR_SUCCESS || bLeftToPlay;
}

// Leaves the ring and its counters alone, so the mixer's thread shares nothing but the semaphore
// with the program.
LONG MixerEvent(ULONG /*ulStatus*/, MCI_MIX_BUFFER* /*pBuffer*/, ULONG /*ulFlags*/) {
  return static_cast<LONG>(DosPostEventSem(hevBufferDone));
}
