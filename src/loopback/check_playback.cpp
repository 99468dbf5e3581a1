// SPDX-License-Identifier: MIT
#include "loopback/check_playback.h"

#include <algorithm>
#include <cstring>

#include "output/playback.h"
#include "output/recording.h"
#include "output/streaming.h"
#include "platform/audio_capture.h"
#include "records/exit_status.h"
#include "records/settings.h"

// Each pass fills the ring's current buffer with the next frames, records them if asked and hands
// it over; an empty signal leaves *pulLeadFrames unset.
ULONG PlayCheckSignal(const CheckSignal& signal, ULONG* pulLeadFrames) {
  const bool bRecording = Settings.ulRecordLimit != 0;
  if (bRecording && StartRecording()) return kExitFailed;
  const ULONG cbFrame = signal.FrameBytes();
  const ULONG cFramesPerBuffer = BufferParms.ulBufferSize / cbFrame;
  const BYTE bSilent = signal.Format().ulBitsPerSample == 8 ? 0x80 : 0x00;
  for (ULONG ulFrame = 0; ulFrame < signal.Frames();) {
    // A capture that failed has nothing more to compare: stop at once.
    if (CaptureSoFar().bFailed) return kExitFailed;
    BYTE* const pbSamples = static_cast<BYTE*>(pCurrentBuffer->pBuffer);
    const ULONG cFrames = std::min(cFramesPerBuffer, signal.Frames() - ulFrame);
    signal.Write(ulFrame, cFrames, pbSamples);
    // The last buffer may be short: 1000 frames at 300 per buffer leave 100 for the fourth, and
    // silence fills the rest.
    std::memset(pbSamples + cFrames * cbFrame, bSilent,
                BufferParms.ulBufferSize - cFrames * cbFrame);
    if (bRecording && AppendBuffer(pbSamples, cFrames * cbFrame)) return kExitFailed;
    // Read just before the first hand-over, so it counts the frames captured ahead of the signal.
    if (ulFrame == 0) *pulLeadFrames = CaptureSoFar().ulFrames;
    ulFrame += cFrames;
    // True for the last buffer, since ulFrame has already moved past it.
    if (PlayCurrentBuffer(ulFrame == signal.Frames())) return kExitFailed;
  }
  AwaitPlayedOut();
  return kExitAsAsked;
}
