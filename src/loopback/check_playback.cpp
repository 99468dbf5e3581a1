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

ULONG PlayWhileCapturing(const PlayedSignal& signal, ULONG* pulLeadFrames) {
  const bool bRecording = Settings.ulRecordLimit != 0;
  if (bRecording && StartRecording()) return kExitFailed;
  const ULONG cbFrame = signal.FrameBytes();
  const ULONG cFramesPerBuffer = BufferParms.ulBufferSize / cbFrame;
  const BYTE bSilent = signal.Format().ulBitsPerSample == 8 ? 0x80 : 0x00;
  // The lead-in fills whole buffers, so that the signal follows it without a
  // gap and the file holds the signal alone.
  const ULONG cLeadIn =
      (LeadInFrames(signal.Format()) + cFramesPerBuffer - 1) / cFramesPerBuffer * cFramesPerBuffer;
  for (std::int64_t frame = -std::int64_t{cLeadIn}; frame < signal.Frames();) {
    // A capture that failed has nothing more to compare: stop at once.
    if (CaptureSoFar().bFailed) return kExitFailed;
    BYTE* const pbSamples = static_cast<BYTE*>(pCurrentBuffer->pBuffer);
    const auto cFrames = static_cast<ULONG>(
        std::min<std::int64_t>(cFramesPerBuffer, std::int64_t{signal.Frames()} - frame));
    signal.Write(frame, cFrames, pbSamples);
    std::memset(pbSamples + cFrames * cbFrame, bSilent,
                BufferParms.ulBufferSize - cFrames * cbFrame);
    if (bRecording && frame >= 0 && AppendBuffer(pbSamples, cFrames * cbFrame)) return kExitFailed;
    if (frame == 0) *pulLeadFrames = CaptureSoFar().ulFrames;
    frame += cFrames;
    if (PlayCurrentBuffer(frame == signal.Frames())) return kExitFailed;
  }
  AwaitPlayedOut();
  return kExitAsAsked;
}
