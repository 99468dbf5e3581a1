// SPDX-License-Identifier: MIT
#pragma once
// The walk (--walk): the tone plays on one channel at a time, in order and
// round again, Settings.ulWalkFrames frames each, the other channels silent,
// each turn opening with its channel's pips (records/walk_timing.h). The
// oscillator runs on through the silences: a pip and the tone are the
// samples the tone has there.
#include "platform/types.h"
#include "records/walk_timing.h"

// Which channels sound from the walk's current frame on, and for how many
// frames (at least 1) that holds. Without a walk: all of them, for good.
struct WALK_GATE {
  BYTE bAudible;  // bit 0 channel 1
  ULONG cFrames;
};
WALK_GATE CurrentWalkGate();

// Moves the walk on by cFrames frames.
void AdvanceWalk(ULONG cFrames);
