// SPDX-License-Identifier: MIT
#pragma once
// Where the sent signal lies in what came back when the path altered the
// samples: a stretch found by correlation, and the offset of a block to a
// fraction of a frame, which shows frames dropped or repeated and a capture
// that drifts against the signal.
#include <optional>
#include <span>
#include <vector>

#include "platform/types.h"

// Samples of one channel, signed as CheckSignal::Sample gives them.
using Channel = std::vector<LONG>;

// How far into the capture the start is looked for by correlation before
// the whole capture is searched.
inline constexpr ULONG kMarkerSearchSeconds = 5;
// The blocks whose offsets are followed through the signal.
inline constexpr ULONG kBlockFrames = 4096;

// Where the signal lies in a capture: frame f of it at frame f + offset of
// the capture (below 0 when the capture began after the signal did), as the
// `marker` frames from ulFound showed.
struct Placement {
  long offset = 0;
  ULONG ulFound = 0;
};

// Where the `marker` frames of `sent` from `probe` correlate best with
// `got`, within its first `window` frames, over every pair of channels (so
// that swapped, inverted and mixed channels are found too).
std::optional<Placement> FindByCorrelation(std::span<const Channel> sent,
                                           std::span<const Channel> got, ULONG marker,
                                           ULONG probe, std::size_t window);

// The offset of one block of the signal, to a fraction of a frame.
struct BlockOffset {
  ULONG ulStart = 0;  // the block's first frame in the signal
  double offset = 0;  // where it lies in the capture, less ulStart
  // The correlation peaks at one frame: the block came back frame for frame
  // (a band-limited capture, as a resampler gives, peaks broadly).
  bool bSharp = false;
};

// Follows `sent` (scaled by `sign`) block by block through `got` at
// `offset`, the blocks that lie within signal frames [from, to), each
// looked for within a block either side of where the one before it was;
// ends where the capture does.
std::vector<BlockOffset> FollowBlocks(const Channel& sent, int sign, const Channel& got,
                                      long offset, ULONG from, ULONG to);
