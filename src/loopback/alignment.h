// SPDX-License-Identifier: MIT
#pragma once
// Where the sent signal lies in what came back: any stretch of it found
// exactly or, when the path altered the samples, by correlation, so that a
// capture that lost the signal's start still places the rest; and the offset
// of each block of the signal along the way, which shows frames dropped or
// repeated and a capture that drifts against the signal.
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
// The stretches across the signal, besides its start, the capture is
// searched for.
inline constexpr ULONG kProbes = 8;

// Where the signal lies in a capture: frame f of it at frame f + offset of
// the capture (below 0 when the capture began after the signal did), as the
// `marker` frames from ulFound showed.
struct Placement {
  long offset = 0;
  ULONG ulFound = 0;
};

// The first frames of the stretches the signal is looked for by: its start,
// then kProbes more spread evenly to its end.
std::vector<ULONG> ProbeStarts(ULONG frames, ULONG marker);

// The first of the probes whose `marker` frames come back unchanged on every
// channel of `got`, and where.
std::optional<Placement> FindExactly(std::span<const Channel> sent, std::span<const Channel> got,
                                     ULONG marker);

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
