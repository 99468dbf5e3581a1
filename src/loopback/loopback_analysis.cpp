// SPDX-License-Identifier: MIT
#include "loopback/loopback_analysis.h"

#include "loopback/loopback_analyser.h"

// Runs the block-wise analyser over the whole capture as a single block; its timed news and
// timeline go unread and end with it.
LoopbackVerdict AnalyseLoopback(const CheckSignal& sent, std::span<const BYTE> captured,
                                ULONG ulLeadFrames) {
  LoopbackAnalyser analyser(sent);
  analyser.MarkSignalStart(ulLeadFrames);
  analyser.Feed(captured);
  return analyser.Finish();
}
