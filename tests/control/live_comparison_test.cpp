// SPDX-License-Identifier: MIT
// The comparison while the check runs, fed by the capture's drain: a capture
// handed over in small parts as it arrives, and the rest only once it has
// stopped, gives the verdict of the whole capture compared at once, the
// signal's start counted from where it was marked.
#include "control/live_comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "control/capture_drain.h"
#include "loopback/check_signal.h"
#include "loopback/loopback_analysis.h"
#include "platform/audio_capture.h"

namespace {

using namespace std::chrono_literals;

// Hands over the first half of `frames` 97 frames a take while it runs,
// and all the rest at the first take after the stop.
class TrickledCapture final : public AudioCapture {
 public:
  explicit TrickledCapture(std::vector<BYTE> frames, ULONG frameBytes)
      : frames_(std::move(frames)), frameBytes_(frameBytes), previous_(UseAudioCapture(this)) {}
  ~TrickledCapture() override { UseAudioCapture(previous_); }

  std::string StartCapture(const std::string&, const CaptureFormat&, ULONGLONG) override {
    return "";
  }
  CaptureProgress CaptureSoFar() override {
    std::lock_guard guard(mutex_);
    return {.ullFrames = given_ / frameBytes_, .bEnded = stopped_};
  }
  void TakeCaptured(std::vector<BYTE>* frames) override {
    std::lock_guard guard(mutex_);
    const std::size_t half = frames_.size() / 2 / frameBytes_ * frameBytes_;
    const std::size_t count = stopped_ ? frames_.size() - given_
                                       : std::min<std::size_t>(frameBytes_ * 97, half - given_);
    frames->assign(frames_.begin() + given_, frames_.begin() + given_ + count);
    given_ += count;
  }
  std::string StopCapture() override {
    std::lock_guard guard(mutex_);
    stopped_ = true;
    return "";
  }
  CaptureSource Source() override { return {}; }

  std::size_t Given() {
    std::lock_guard guard(mutex_);
    return given_;
  }

 private:
  const std::vector<BYTE> frames_;
  const ULONG frameBytes_;
  AudioCapture* const previous_;
  std::mutex mutex_;
  std::size_t given_ = 0;
  bool stopped_ = false;
};

// 0.1 s of silence, then the signal with 100 frames dropped at 0.25 s.
std::vector<BYTE> CaptureWithDroppedFrames(const CheckSignal& sent) {
  const ULONG frameBytes = sent.FrameBytes();
  const ULONG rate = sent.Format().ulSamplesPerSec;
  std::vector<BYTE> signal(static_cast<std::size_t>(sent.Frames()) * frameBytes);
  sent.Write(0, sent.Frames(), signal.data());
  std::vector<BYTE> capture(std::size_t{rate / 10} * frameBytes, 0);
  const std::size_t cut = std::size_t{rate / 4} * frameBytes;
  capture.insert(capture.end(), signal.begin(), signal.begin() + cut);
  capture.insert(capture.end(), signal.begin() + cut + 100 * frameBytes, signal.end());
  return capture;
}

TEST(LiveComparison, GivesTheVerdictOfTheWholeCaptureComparedAtOnce) {
  const CheckSignal sent({16, 2, 48000}, 48000, 77);
  const std::vector<BYTE> capture = CaptureWithDroppedFrames(sent);
  const ULONG lead = 1200;
  const LoopbackVerdict whole = AnalyseLoopback(sent, capture, lead);
  ASSERT_FALSE(whole.findings.empty());

  TrickledCapture trickled(capture, sent.FrameBytes());
  LiveComparison comparison(sent);
  CaptureDrain drain(comparison);
  drain.MarkSignalStart(lead);
  // Half of it taken as it goes; the rest comes after the stop.
  for (int wait = 0; wait < 2000 && trickled.Given() < capture.size() / 2 - 4; ++wait) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(trickled.Given(), capture.size() / 2 / 4 * 4);
  trickled.StopCapture();
  drain.Finish();
  const std::optional<LoopbackVerdict> verdict = comparison.Finish();
  ASSERT_TRUE(verdict.has_value());
  EXPECT_EQ(verdict->findings, whole.findings);
  EXPECT_EQ(verdict->answer, whole.answer);
  EXPECT_EQ(verdict->bBitPerfect, whole.bBitPerfect);
  EXPECT_EQ(trickled.Given(), capture.size());
}

}  // namespace
