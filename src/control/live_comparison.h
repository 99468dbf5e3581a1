// SPDX-License-Identifier: MIT
#pragma once
// The loopback check's comparison while it runs: what the capture delivers
// is fed to the analyser as it arrives, and what the analyser finds is
// written on standard error as it is found (not with -q), so that a long
// check can be watched.
#include <optional>
#include <span>

#include "control/capture_drain.h"
#include "loopback/check_signal.h"
#include "loopback/loopback_analyser.h"
#include "loopback/loopback_analysis.h"
#include "platform/types.h"

class LiveComparison final : public CaptureTaker {
 public:
  // Compares with `sent`, which must outlive this.
  explicit LiveComparison(const CheckSignal& sent) : analyser_(sent) {}

  void SignalStarts(ULONGLONG ullCapturedFrames) override;
  void Take(std::span<const BYTE> frames) override;
  // The capture has ended: the verdict, or nothing when there was not
  // enough memory to compare.
  std::optional<LoopbackVerdict> Finish();

 private:
  LoopbackAnalyser analyser_;
  bool bOutOfMemory_ = false;
};
