// SPDX-License-Identifier: MIT
#include "synth/buffer_fill.h"

#include <algorithm>
#include <cstring>

#include "synth/fade.h"
#include "synth/frame_size.h"
#include "synth/frame_encoder.h"
#include "synth/oscillator.h"
#include "synth/value_block.h"
#include "synth/walk.h"

namespace {

// Caps one pass of FillBuffer and, times kMaxChannels, sizes its value array on the stack.
constexpr ULONG kFramesPerBlock = 256;

// A remainder smaller than one frame is left silent.
void SilenceRemainder(BYTE* pbWrite, const BYTE* pbEnd) {
  std::memset(pbWrite, SilentByte(), static_cast<size_t>(pbEnd - pbWrite));
}

}  // namespace

void FillBuffer(BYTE* pbBuffer, ULONG cbBuffer) {
  const FRAME_LAYOUT layout = CurrentFrameLayout();
  // The division drops a partial frame: 20 bytes at 4 bytes a sample and 2 samples a frame give 2
  // frames, and the last 4 bytes go to SilenceRemainder.
  ULONG cFramesLeft = cbBuffer / (layout.cbSample * layout.cSamples);
  // One value a frame, or one for each channel of it.
  const ULONG cPerFrame = ValuesPerFrame();
  const auto pfnWrite = cPerFrame == 1 ? layout.pfnWriteFrames : layout.pfnWriteChannelFrames;
  LONG alValues[kFramesPerBlock * kMaxChannels];
  BYTE* pbWrite = pbBuffer;
  while (cFramesLeft != 0) {
    const ULONG cFrames = std::min(cFramesLeft, kFramesPerBlock);
    NextValues(alValues, cFrames);
    // Fading covers the whole block before the walk splits it, so each frame is faded once,
    // silenced or not.
    FadeValues(alValues, cFrames, cPerFrame);
    // Without a walk, one gate holds every frame.
    for (ULONG ulDone = 0; ulDone < cFrames;) {
      // Read again after each AdvanceWalk, since a gate can end inside a block: with 100 frames
      // left in it, a block of 256 is written as 100 frames and then up to 156 under the next
      // gate.
      const WALK_GATE gate = CurrentWalkGate();
      const ULONG cGated = std::min(cFrames - ulDone, gate.cFrames);
      const FRAME_LAYOUT gated =
          gate.bAudible == 0xFF ? layout : SilencedExcept(layout, gate.bAudible);
      pbWrite = pfnWrite(gated, alValues + ulDone * cPerFrame, cGated, pbWrite);
      AdvanceWalk(cGated);
      ulDone += cGated;
    }
    cFramesLeft -= cFrames;
  }
  SilenceRemainder(pbWrite, pbBuffer + cbBuffer);
}

void FillBufferFrameByFrame(BYTE* pbBuffer, ULONG cbBuffer) {
  const ULONG cbFrame = EncodedFrameBytes();
  FRAME_POSITION position{pbBuffer, cbBuffer};
  while (position.cbFree >= cbFrame) {
    // The value must be made and faded in place before EncodeFrame, which is given only the buffer
    // position; Advance and AdvanceWalk then move on by the one frame written.
    NextValue();
    if (const ULONG cPerFrame = ValuesPerFrame(); cPerFrame > 1) {
      FadeValues(alSamples, 1, cPerFrame);
    } else {
      FadeValues(&lSample, 1);
    }
    position = EncodeFrame(position.pbWrite, position.cbFree);
    Advance();
    AdvanceWalk(1);
  }
  SilenceRemainder(position.pbWrite, pbBuffer + cbBuffer);
}
