// SPDX-License-Identifier: MIT
#pragma once
// The walk (--walk): the tone plays on one channel at a time, in order and
// round again, a turn of frames each, the other channels silent, each turn
// opening with its channel's pips (records/walk_timing.h). The oscillator
// runs on through the silences: a pip and the tone are the samples the tone
// has there.
#include "platform/types.h"
#include "records/walk_timing.h"

// Which channels sound from the walk's current frame on, and for how many
// frames (at least 1) that holds. Without a walk: all of them, for good.
struct WALK_GATE {
  BYTE bAudible;  // bit 0 channel 1
  ULONG cFrames;
};

struct WALK_PARAMETERS {
  ULONG ulTurnFrames;  // frames of each channel's turn; 0: no walk
  ULONG ulRate;        // frames per second, for the pips
  ULONG cChannels;     // the channels it walks over
};

// A walk from its first frame on.
class Walk {
 public:
  Walk() = default;  // no walk
  explicit Walk(const WALK_PARAMETERS& parameters) : parameters_(parameters) {}
  WALK_GATE Gate() const;
  // Moves the walk on by cFrames frames.
  void Advance(ULONG cFrames) { ullFrame_ += cFrames; }

 private:
  WALK_PARAMETERS parameters_{};
  ULONGLONG ullFrame_ = 0;  // frames of the stream so far
};

// The run's walk, from Settings.ulWalkFrames over the frame's channels.
void SetUpWalk();
WALK_GATE CurrentWalkGate();
void AdvanceWalk(ULONG cFrames);
