// SPDX-License-Identifier: MIT
#include "output/streaming.h"

#include <algorithm>

#include "console/console.h"
#include "console/live_status.h"
#include "output/playback.h"
#include "output/recording.h"
#include "platform/mixer_additions.h"
#include "platform/os_additions.h"
#include "platform/os_services.h"
#include "records/exit_status.h"
#include "records/settings.h"
#include "synth/buffer_fill.h"
#include "synth/fade.h"
#include "synth/frame_encoder.h"
#include "synth/oscillator.h"
#include "synth/signal_table.h"
#include "synth/walk.h"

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

// Whether a break key is held for the fade-out (DeferBreaks).
bool BreakHeld() {
  ULONG ulSignal = 0;
  DeferBreaks(BreakDeferral::kQuery, &ulSignal);
  return ulSignal != 0;
}

// Streams buffer after buffer; returns how the run ended.
ULONG StreamBuffers() {
  const bool bRecording = Settings.ulRecordLimit != 0;
  const bool bFading = Settings.ulFadeFrames != 0;
  bool bFadingOut = false;
  if (bRecording && StartRecording()) return kExitFailed;
  // The run's length in sample bytes, recorded or only played; 0: none.
  const ULONGLONG ullLimit = RunLengthBytes();
  ULONGLONG ullStreamed = 0;
  SetUpOscillator();
  SetUpFade();
  SetUpWalk();
  StartLiveStatus(PlayingSignal(Settings).Words(Settings));
  for (;;) {
    // A break key ends the stream with a fade-out from the next frame on.
    if (bFading && !bFadingOut && BreakHeld()) {
      StartFadeOut();
      bFadingOut = true;
    }
    BYTE* const pbSamples = static_cast<BYTE*>(pCurrentBuffer->pBuffer);
    FillBuffer(pbSamples, BufferParms.ulBufferSize);
    // The stream ends at the run's exact length or at the end of a fade-out:
    // of the buffer that reaches it only the frames up to it are played and
    // recorded.
    const ULONG cbPast = static_cast<ULONG>(std::min<ULONGLONG>(
        FramesPastFadeOut() * EncodedFrameBytes(), BufferParms.ulBufferSize));
    ULONG cbKept = BufferParms.ulBufferSize - cbPast;
    if (ullLimit != 0) {
      cbKept = static_cast<ULONG>(std::min<ULONGLONG>(cbKept, ullLimit - ullStreamed));
    }
    if (bRecording && AppendBuffer(pbSamples, cbKept)) return kExitFailed;
    ullStreamed += cbKept;
    // The buffer that reaches the end ends the stream: the mixer then plays
    // out all it holds instead of leaving the end to the closing drop. What
    // it holds past the end is played as silence.
    const bool bLast = (ullLimit != 0 && ullStreamed >= ullLimit) || FadeOutEnded();
    if (bLast) {
      std::fill(pbSamples + cbKept, pbSamples + BufferParms.ulBufferSize, SilentByte());
    }
    if (PlayCurrentBuffer(bLast)) return kExitFailed;
    UpdateLiveStatus(RecordedBytes());
    if (bLast) return kExitAsAsked;
  }
}

}  // namespace

bool PlayCurrentBuffer(bool bLast) {
  pCurrentBuffer->ulFlags = bLast ? kBufferEndsStream : 0;
  MixSetupParms.pmixWrite(MixSetupParms.ulMixHandle, pCurrentBuffer, 1);
  --ulFreeBuffers;
  if (CreditReturnedBuffers()) return true;
  pCurrentBuffer = static_cast<MCI_MIX_BUFFER*>(pCurrentBuffer->ulUserParm);
  return false;
}

void AwaitPlayedOut() {
  for (ULONG ulPaused = 0; ulPaused < kPauseMs && PlaybackHasLeftToPlay();
       ulPaused += kPauseStepMs) {
    if (DosSleep(kPauseStepMs) != NO_ERROR) return;
  }
}

ULONG RunGenerator() {
  // With fades a break key is held for the fade-out, which is played out
  // before it takes effect; a second one ends the run at once.
  const bool bFading = Settings.ulFadeFrames != 0;
  ULONG ulSignal = 0;
  if (bFading) DeferBreaks(BreakDeferral::kDefer, &ulSignal);
  const ULONG ulResult = StreamBuffers();
  EndLiveStatus();
  // Once the stream has ended without one, a break key cuts the pause short.
  const bool bBroken = bFading && BreakHeld();
  if (bFading && !bBroken) DeferBreaks(BreakDeferral::kRelease, &ulSignal);
  AwaitPlayedOut();
  if (bBroken) DeferBreaks(BreakDeferral::kRelease, &ulSignal);
  return ulResult;
}
