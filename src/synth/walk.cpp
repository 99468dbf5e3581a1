// SPDX-License-Identifier: MIT
#include "synth/walk.h"

#include <algorithm>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/frame_encoder.h"

namespace {

// Decides from one running frame counter which channel of the walk sounds and for how long.
// CurrentWalkGate only reads the counter and AdvanceWalk moves it, so a caller advances by no more
// than the gate's frames before asking again.
constinit ULONGLONG ullWalkFrame = 0;  // frames of the stream so far
const RunState kWalkState{ullWalkFrame};

ULONGLONG FramesOf(ULONG ulMs) { return ULONGLONG{ulMs} * Settings.ulSamplesPerSec / 1000; }

// The channel (from 0) whose turn holds frame ullFrame of the stream.
ULONG WalkChannelAt(ULONGLONG ullFrame) {
  // Divides by the turn length, so a walk must be on. With turns of 48000 frames and two channels,
  // frame 100000 is in turn 2, channel 0.
  return static_cast<ULONG>(ullFrame / Settings.ulWalkFrames % EncodedFrameSamples());
}

}  // namespace

WALK_GATE CurrentWalkGate() {
  constexpr WALK_GATE kEveryChannel{0xFF, 0xFFFFFFFF};
  const ULONG ulTurn = Settings.ulWalkFrames;
  if (ulTurn == 0) return kEveryChannel;
  const ULONG ulChannel = WalkChannelAt(ullWalkFrame);
  const auto bChannel = static_cast<BYTE>(1u << ulChannel);
  const ULONGLONG ullInTurn = ullWalkFrame % ulTurn;
  const ULONGLONG ullToTurnEnd = ulTurn - ullInTurn;
  const ULONGLONG ullPip = FramesOf(kPipMs), ullPipPeriod = FramesOf(kPipMs + kPipGapMs);
  // Channel 0 opens with one pip, channel 1 with two, and so on.
  const ULONGLONG ullPipsEnd = ullPipPeriod * (ulChannel + 1);
  const ULONGLONG ullToneStart = ullPipsEnd + FramesOf(kLeadGapMs);
  const auto gate = [&](BYTE bAudible, ULONGLONG ullUntil) {
    // Cut at the turn's end, since the next turn has another channel.
    return WALK_GATE{bAudible, static_cast<ULONG>(std::min(ullUntil, ullToTurnEnd))};
  };
  // Returning here also keeps a zero period out of the remainder below.
  if (ullPip == 0) return gate(bChannel, ullToTurnEnd);  // no pips at rates under 20 Hz
  if (ullInTurn >= ullToneStart) return gate(bChannel, ullToTurnEnd);
  if (ullInTurn >= ullPipsEnd) return gate(0, ullToneStart - ullInTurn);
  const ULONGLONG ullInPip = ullInTurn % ullPipPeriod;
  if (ullInPip < ullPip) return gate(bChannel, ullPip - ullInPip);
  return gate(0, ullPipPeriod - ullInPip);
}

void AdvanceWalk(ULONG cFrames) { ullWalkFrame += cFrames; }
