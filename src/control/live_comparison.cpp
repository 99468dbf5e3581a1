// SPDX-License-Identifier: MIT
#include "control/live_comparison.h"

#include <chrono>
#include <new>
#include <string>
#include <vector>

#include "console/error_lines.h"
#include "loopback/loopback_analyser.h"
#include "platform/audio_capture.h"
#include "records/settings.h"

namespace {

constexpr ULONGLONG kNoStartYet = ~ULONGLONG{0};
// How long the thread waits when the capture has nothing new: a fraction of
// any period a device is given, so the analyser keeps close behind.
constexpr auto kIdle = std::chrono::milliseconds(10);

}  // namespace

LiveComparison::LiveComparison(const CheckSignal& sent)
    : ullSignalStart_(kNoStartYet), thread_([this, &sent] { Compare(sent); }) {}

LiveComparison::~LiveComparison() {
  bStopped_ = true;
  if (thread_.joinable()) thread_.join();
}

void LiveComparison::MarkSignalStart(ULONGLONG ullCapturedFrames) {
  ullSignalStart_ = ullCapturedFrames;
}

std::optional<LoopbackVerdict> LiveComparison::Finish() {
  bWanted_ = true;
  bStopped_ = true;
  thread_.join();
  return std::move(verdict_);
}

void LiveComparison::Compare(const CheckSignal& sent) {
  try {
    LoopbackAnalyser analyser(sent);
    bool bMarked = false;
    std::vector<BYTE> frames;
    for (;;) {
      // Read before the take: once the capture has stopped, this take holds the rest.
      const bool bLast = bStopped_;
      if (const ULONGLONG ullStart = ullSignalStart_; !bMarked && ullStart != kNoStartYet) {
        analyser.MarkSignalStart(static_cast<ULONG>(ullStart));
        bMarked = true;
      }
      TakeCaptured(&frames);
      if (!frames.empty()) analyser.Feed(frames);
      for (const std::string& line : analyser.TakeNews()) {
        if (!Settings.bQuiet) ReportToPerson(line);
      }
      if (bLast) break;
      if (frames.empty()) std::this_thread::sleep_for(kIdle);
    }
    if (bWanted_) verdict_ = analyser.Finish();
  } catch (const std::bad_alloc&) {
    verdict_.reset();
  }
}
