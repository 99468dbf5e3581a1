// SPDX-License-Identifier: MIT
#pragma once
// Where the sent signal lies in what came back: the start marker found
// exactly or, when the path altered the samples, by correlation; and the
// offset of each block of the signal along the way, which shows frames
// dropped or repeated and a capture that drifts against the signal.
#include <optional>
#include <span>
#include <vector>

#include "platform/types.h"

// Samples of one channel, signed as CheckSignal::Sample gives them.
using Channel = std::vector<LONG>;

// How far into the capture the marker is looked for.
inline constexpr ULONG kMarkerSearchSeconds = 5;
// The blocks whose offsets are followed through the signal.
inline constexpr ULONG kBlockFrames = 4096;

// The first offset into `got` at which the first `marker` frames of every
// channel of `sent` come back unchanged.
std::optional<ULONG> FindMarkerExactly(std::span<const Channel> sent, std::span<const Channel> got,
                                       ULONG marker);

// The offset into `got`, within `window` frames, at which the first `marker`
// frames of `sent` correlate best with it, over every pair of channels (so
// that swapped, inverted and mixed channels are found too).
std::optional<ULONG> FindMarkerByCorrelation(std::span<const Channel> sent,
                                             std::span<const Channel> got, ULONG marker,
                                             ULONG window);

// The offset of one block of the signal, to a fraction of a frame.
struct BlockOffset {
  ULONG ulStart = 0;  // the block's first frame in the signal
  double offset = 0;  // where it lies in the capture, less ulStart
  // The correlation peaks at one frame: the block came back frame for frame
  // (a band-limited capture, as a resampler gives, peaks broadly).
  bool bSharp = false;
};

// Follows `sent` (scaled by `sign`) block by block through `got` from
// `offset`, each block looked for within a block either side of where the
// one before it was; ends where the capture does.
std::vector<BlockOffset> FollowBlocks(const Channel& sent, int sign, const Channel& got,
                                      ULONG offset);
