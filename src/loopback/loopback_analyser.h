// SPDX-License-Identifier: MIT
#pragma once
// The loopback check's analysis as the capture arrives: fed in blocks, it
// follows the signal through the capture frame by frame, notes each stretch
// of it in a timeline, tells each event once it is found, and gives the
// verdict when the capture ends.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "loopback/check_signal.h"
#include "loopback/loopback_analysis.h"
#include "loopback/timeline.h"
#include "platform/types.h"

// Analyses what comes back as it arrives, in blocks, in memory that does not
// grow with the check's length. One thread calls every method.
class LoopbackAnalyser {
 public:
  explicit LoopbackAnalyser(const CheckSignal& sent);
  ~LoopbackAnalyser();

  // The capture held `ulCapturedFrames` frames when the signal's first
  // buffer went to the output: the path delay counts from there. Called
  // once, before or after the first Feed.
  void MarkSignalStart(ULONG ulCapturedFrames);
  // The next frames of the capture, whole frames in the signal's format, in
  // order.
  void Feed(std::span<const BYTE> frames);
  // The lines for the person about what was found since the last call, each
  // with its time ("at 2.45 s: ...").
  std::vector<std::string> TakeNews();
  // The capture ended: the verdict. Called once, after the last Feed.
  LoopbackVerdict Finish();
  // What came back, stretch by stretch (complete once Finish was called).
  const Timeline& TheTimeline() const;

 private:
  class Follower;
  std::unique_ptr<Follower> follower_;
};
