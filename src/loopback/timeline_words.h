// SPDX-License-Identifier: MIT
#pragma once
// The timeline in words: a line for each stretch that did not come back
// identical, with its time and figures, and the verdict after them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loopback/check_signal.h"
#include "loopback/loopback_analysis.h"
#include "loopback/timeline.h"
#include "platform/types.h"

// The lines told before the rest are counted ("and 37 more events").
inline constexpr std::size_t kMostLines = 10;

// "at 2.450 s: 14714 frames (0.307 s) silent, then exact again". With
// bRestExact, an end that did not come back says the rest did.
std::string SegmentLine(const Segment& segment, const CaptureFormat& format,
                        ULONGLONG ullSignalFrames, bool bRestExact = false);

// The segment's line; a path's change of the whole signal, a line for each
// of its changes (each a finding of its own, not an event in time).
std::vector<std::string> SegmentLines(const Segment& segment, const CaptureFormat& format,
                                      ULONGLONG ullSignalFrames, bool bRestExact = false);

// The findings and the answer: `identical` frames came back unchanged, the
// path `delay` frames long (unknown when the capture lost its start).
LoopbackVerdict Verdict(const Timeline& timeline, const CheckSignal& sent, ULONGLONG identical,
                        std::optional<std::int64_t> delay);

// Nothing of the signal was found: the capture held silence alone, or
// `bSound` other sound.
LoopbackVerdict Unplaced(const CheckSignal& sent, bool bSound);

// Nothing could be compared, for `why`.
LoopbackVerdict Unusable(const CheckSignal& sent, const std::string& why);
