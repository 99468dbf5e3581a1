// SPDX-License-Identifier: MIT
#pragma once
// What a path did to the check signal, for a capture held whole: it is
// given to the analyser (loopback_analyser.h) at once, and each difference
// named in words a person can act on, with its figures. Pure: no device, no
// clock.
#include <span>
#include <string>
#include <vector>

#include "loopback/check_signal.h"
#include "platform/types.h"

struct LoopbackVerdict {
  std::vector<std::string> findings;  // one line each, in the order told
  std::string answer;                 // the last line: "bit-perfect: ..." or "not bit-perfect: ..."
  bool bBitPerfect = false;
};

// `captured`: what came back, whole frames in the signal's format, from
// before the signal's start to after its end (or whatever part of that the
// path delivered). `ulLeadFrames`: the frames the
// capture held when the signal's first buffer went to the output; the path
// delay is counted from there.
LoopbackVerdict AnalyseLoopback(const CheckSignal& sent, std::span<const BYTE> captured,
                                ULONG ulLeadFrames);
