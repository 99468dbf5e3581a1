// SPDX-License-Identifier: MIT
#include "control/live_comparison.h"

#include <new>
#include <string>

#include "console/error_lines.h"
#include "records/settings.h"

// Feeds captured bytes to the analyser, passes on its news unless the run is quiet, and turns
// running out of memory in Take or Finish into a comparison without a verdict.
void LiveComparison::SignalStarts(ULONGLONG ullCapturedFrames) {
  analyser_.MarkSignalStart(static_cast<ULONG>(ullCapturedFrames));
}

void LiveComparison::Take(std::span<const BYTE> frames) {
  // After a failed feed the analyser has missed frames, so later ones are dropped and Finish gives
  // nullopt.
  if (bOutOfMemory_) return;
  try {
    analyser_.Feed(frames);
    for (const std::string& line : analyser_.TakeNews()) {
      if (!Settings.bQuiet) ReportToPerson(line);
    }
  } catch (const std::bad_alloc&) {
    bOutOfMemory_ = true;
  }
}

std::optional<LoopbackVerdict> LiveComparison::Finish() {
  if (bOutOfMemory_) return std::nullopt;
  try {
    return analyser_.Finish();
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
