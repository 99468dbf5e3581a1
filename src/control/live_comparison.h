// SPDX-License-Identifier: MIT
#pragma once
// The loopback check's comparison while it runs: a thread of its own takes
// what the capture delivers as it arrives and feeds it to the analyser, and
// writes what the analyser finds on standard error as it is found (not with
// -q), so that a long check can be watched. The output never waits on it.
#include <atomic>
#include <optional>
#include <thread>

#include "loopback/check_signal.h"
#include "loopback/loopback_analysis.h"
#include "platform/types.h"

class LiveComparison {
 public:
  // Starts comparing with `sent`, which must outlive this.
  explicit LiveComparison(const CheckSignal& sent);
  ~LiveComparison();
  LiveComparison(const LiveComparison&) = delete;
  LiveComparison& operator=(const LiveComparison&) = delete;

  // The capture held ullCapturedFrames frames when the signal's first buffer
  // went to the output.
  void MarkSignalStart(ULONGLONG ullCapturedFrames);
  // The capture has stopped: compares the rest and gives the verdict, or
  // nothing when there was not enough memory to compare.
  std::optional<LoopbackVerdict> Finish();

 private:
  void Compare(const CheckSignal& sent);

  std::atomic<ULONGLONG> ullSignalStart_;
  std::atomic<bool> bStopped_{false};
  std::atomic<bool> bWanted_{false};  // a verdict is asked for
  std::optional<LoopbackVerdict> verdict_;
  std::thread thread_;
};
