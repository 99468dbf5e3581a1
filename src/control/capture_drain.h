// SPDX-License-Identifier: MIT
#pragma once
// Empties the capture while the signal plays: the capture keeps a few seconds
// only, so a thread of its own takes what arrives as it arrives and hands it
// over. The output never waits on it.
#include <atomic>
#include <span>
#include <thread>

#include "platform/types.h"

// What the capture's frames go to: the loopback check's comparison, the
// measurement's store. Called from the drain's thread, one call at a time.
class CaptureTaker {
 public:
  virtual ~CaptureTaker() = default;
  // The capture held ullCapturedFrames frames when the signal's first buffer
  // went to the output; told before the take that follows it.
  virtual void SignalStarts(ULONGLONG ullCapturedFrames) = 0;
  // The whole frames that came since the last take, in the signal's format.
  virtual void Take(std::span<const BYTE> frames) = 0;
};

class CaptureDrain {
 public:
  // Starts taking for `taker`, which must outlive this.
  explicit CaptureDrain(CaptureTaker& taker);
  ~CaptureDrain();
  CaptureDrain(const CaptureDrain&) = delete;
  CaptureDrain& operator=(const CaptureDrain&) = delete;

  void MarkSignalStart(ULONGLONG ullCapturedFrames);
  // The capture has stopped: takes the rest and ends the thread; the taker
  // is the caller's again.
  void Finish();

 private:
  void Drain(CaptureTaker& taker);

  std::atomic<ULONGLONG> ullSignalStart_;
  std::atomic<bool> bStopped_{false};
  std::thread thread_;
};
