// SPDX-License-Identifier: MIT
#include "synth/walk.h"

#include <algorithm>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/frame_size.h"

namespace {

Walk RunWalk;
const RunState kWalkState{RunWalk};

}  // namespace

WALK_GATE Walk::Gate() const {
  constexpr WALK_GATE kEveryChannel{0xFF, 0xFFFFFFFF};
  const ULONG ulTurn = parameters_.ulTurnFrames;
  if (ulTurn == 0) return kEveryChannel;
  const auto FramesOf = [this](ULONG ulMs) {
    // Rounds down, and multiplies in 64 bits so that the product can't overflow.
    return ULONGLONG{ulMs} * parameters_.ulRate / 1000;
  };
  // The channel (from 0) whose turn it is.
  const auto ulChannel = static_cast<ULONG>(ullFrame_ / ulTurn % parameters_.cChannels);
  const auto bChannel = static_cast<BYTE>(1u << ulChannel);
  const ULONGLONG ullInTurn = ullFrame_ % ulTurn;
  const ULONGLONG ullToTurnEnd = ulTurn - ullInTurn;
  const ULONGLONG ullPip = FramesOf(kPipMs), ullPipPeriod = FramesOf(kPipMs + kPipGapMs);
  // The channel's number is told by its count of pips: one for the first, two for the second.
  const ULONGLONG ullPipsEnd = ullPipPeriod * (ulChannel + 1);
  const ULONGLONG ullToneStart = ullPipsEnd + FramesOf(kLeadGapMs);
  const auto gate = [&](BYTE bAudible, ULONGLONG ullUntil) {
    // No gate outlasts the turn, since the next turn belongs to another channel. This also keeps
    // the count within ULONG.
    return WALK_GATE{bAudible, static_cast<ULONG>(std::min(ullUntil, ullToTurnEnd))};
  };
  // Returning here also keeps a period of 0 from reaching the remainder below.
  if (ullPip == 0) return gate(bChannel, ullToTurnEnd);  // no pips at rates under 20 Hz
  if (ullInTurn >= ullToneStart) return gate(bChannel, ullToTurnEnd);
  if (ullInTurn >= ullPipsEnd) return gate(0, ullToneStart - ullInTurn);
  // If a pip took 4 frames of a period of 10, frame 13 of the second channel's turn would be 3
  // into its second pip, with 1 frame left to sound.
  const ULONGLONG ullInPip = ullInTurn % ullPipPeriod;
  if (ullInPip < ullPip) return gate(bChannel, ullPip - ullInPip);
  return gate(0, ullPipPeriod - ullInPip);
}

void SetUpWalk() {
  RunWalk = Walk({Settings.ulWalkFrames, Settings.ulSamplesPerSec,
                  FrameSamplesOf(Settings.ulChannels)});
}

WALK_GATE CurrentWalkGate() { return RunWalk.Gate(); }

// Gate depends on the frame count alone, so it must move by the frames actually played.
void AdvanceWalk(ULONG cFrames) { RunWalk.Advance(cFrames); }
