// SPDX-License-Identifier: MIT
#include "control/capture_drain.h"

#include <chrono>
#include <vector>

#include "platform/audio_capture.h"

namespace {

constexpr ULONGLONG kNoStartYet = ~ULONGLONG{0};
// How long the thread waits when the capture has nothing new: a fraction of
// any period a device is given, so the taker keeps close behind.
constexpr auto kIdle = std::chrono::milliseconds(10);

}  // namespace

CaptureDrain::CaptureDrain(CaptureTaker& taker)
    : ullSignalStart_(kNoStartYet), thread_([this, &taker] { Drain(taker); }) {}

CaptureDrain::~CaptureDrain() { Finish(); }

void CaptureDrain::MarkSignalStart(ULONGLONG ullCapturedFrames) {
  ullSignalStart_ = ullCapturedFrames;
}

void CaptureDrain::Finish() {
  bStopped_ = true;
  if (thread_.joinable()) thread_.join();
}

void CaptureDrain::Drain(CaptureTaker& taker) {
  bool bMarked = false;
  std::vector<BYTE> frames;
  for (;;) {
    // Read before the take: once the capture has stopped, this take holds the rest.
    const bool bLast = bStopped_;
    if (const ULONGLONG ullStart = ullSignalStart_; !bMarked && ullStart != kNoStartYet) {
      taker.SignalStarts(ullStart);
      bMarked = true;
    }
    TakeCaptured(&frames);
    if (!frames.empty()) taker.Take(frames);
    if (bLast) break;
    if (frames.empty()) std::this_thread::sleep_for(kIdle);
  }
}
