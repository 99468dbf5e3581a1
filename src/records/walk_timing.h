// SPDX-License-Identifier: MIT
#pragma once
// The timing of the walk's turns (--walk, synth/walk.h): each opens with as
// many pips as its channel's number, each kPipMs of the tone and kPipGapMs of
// silence, then kLeadGapMs more of silence, then the tone to the turn's end,
// at least kLeastToneMs of it.
#include "platform/types.h"

inline constexpr ULONG kPipMs = 50;
inline constexpr ULONG kPipGapMs = 100;
inline constexpr ULONG kLeadGapMs = 200;
inline constexpr ULONG kLeastToneMs = 200;

// The shortest turn, in milliseconds, of a walk over ulChannels channels: the
// last channel's pips, the gap and the least tone.
inline constexpr ULONG ShortestTurnMs(ULONG ulChannels) {
  return ulChannels * (kPipMs + kPipGapMs) + kLeadGapMs + kLeastToneMs;
}
