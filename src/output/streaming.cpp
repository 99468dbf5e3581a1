// SPDX-License-Identifier: MIT
#include "output/streaming.h"

#include <algorithm>

#include "console/console.h"
#include "console/live_status.h"
#include "output/playback.h"
#include "output/recording.h"
#include "platform/os_services.h"
#include "records/exit_status.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/frame_encoder.h"
#include "synth/oscillator.h"

namespace {

constexpr ULONG kBufferWaitMs = 2000;
constexpr ULONG kPauseMs = 3000;
constexpr ULONG kPauseStepMs = 10;

// Counts the buffers handed back since the last call into ulFreeBuffers and,
// while none is free, waits for one. Returns true when a wait failed.
bool CreditReturnedBuffers() {
  for (;;) {
    ULONG ulPosts = 0;
    DosResetEventSem(hevBufferDone, &ulPosts);
    ulFreeBuffers += ulPosts;
    if (ulFreeBuffers != 0) return false;
    if (ReportStatus(DosWaitEventSem(hevBufferDone, kBufferWaitMs))) return true;
  }
}

// Streams buffer after buffer; returns how the run ended.
ULONG StreamBuffers() {
  const bool bRecording = Settings.ulRecordLimit != 0;
  if (bRecording && StartRecording()) return kExitFailed;
  SetUpOscillator();
  StartLiveStatus();
  for (;;) {
    BYTE* const pbSamples = static_cast<BYTE*>(pCurrentBuffer->pBuffer);
    FillBuffer(pbSamples, BufferParms.ulBufferSize);
    // The file takes the recording's exact length: of the buffer that
    // completes it only the frames up to the length.
    const ULONG cbRecorded =
        bRecording ? std::min(BufferParms.ulBufferSize, Settings.ulRecordLimit - ulBytesWritten) : 0;
    if (bRecording && AppendBuffer(pbSamples, cbRecorded)) return kExitFailed;
    // The buffer that completes the recording ends the stream: the mixer then
    // plays out all it holds instead of leaving the end to the closing drop.
    // What it holds past the recording's end is played as silence.
    const bool bLast = bRecording && ulBytesWritten >= Settings.ulRecordLimit;
    if (bLast) {
      std::fill(pbSamples + cbRecorded, pbSamples + BufferParms.ulBufferSize, SilentByte());
    }
    pCurrentBuffer->ulFlags = bLast ? MIX_BUFFER_EOS : 0;
    MixSetupParms.pmixWrite(MixSetupParms.ulMixHandle, pCurrentBuffer, 1);
    --ulFreeBuffers;
    if (CreditReturnedBuffers()) return kExitFailed;
    UpdateLiveStatus(ulBytesWritten);
    pCurrentBuffer = static_cast<MCI_MIX_BUFFER*>(pCurrentBuffer->ulUserParm);
    if (bLast) return kExitAsAsked;
  }
}

// The closing pause: lets the output play out what it was given, for at most
// kPauseMs of sleep; an output that has played it all, or plays nothing, ends
// it at once, and so does the end of the process (a break cuts the sleep short).
void AwaitPlayedOut() {
  for (ULONG ulPaused = 0; ulPaused < kPauseMs && PlaybackHasLeftToPlay();
       ulPaused += kPauseStepMs) {
    if (DosSleep(kPauseStepMs) != NO_ERROR) return;
  }
}

}  // namespace

ULONG RunGenerator() {
  const ULONG ulResult = StreamBuffers();
  EndLiveStatus();
  AwaitPlayedOut();
  return ulResult;
}
