// SPDX-License-Identifier: MIT
// The analyser fed as a capture arrives: the blocks' sizes and when the
// signal's start is marked do not change what it finds.
#include "loopback/loopback_analyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr ULONG kRate = 48000;

TEST(LoopbackAnalyser, FedInBlocksOfAnySizeItFindsWhatTheWholeCaptureShows) {
  const CheckSignal signal({16, 2, kRate}, kRate, 5);
  constexpr ULONG kDelay = 1000;
  // Silence, the signal with 10 frames lost at frame 20000, silence.
  std::vector<BYTE> captured(kDelay * 4, 0);
  std::vector<BYTE> frames(signal.Frames() * 4);
  signal.Write(0, signal.Frames(), frames.data());
  captured.insert(captured.end(), frames.begin(), frames.begin() + 20000 * 4);
  captured.insert(captured.end(), frames.begin() + 20010 * 4, frames.end());
  captured.insert(captured.end(), 2000 * 4, 0);
  const LoopbackVerdict whole = AnalyseLoopback(signal, captured, 200);
  ASSERT_FALSE(whole.bBitPerfect);
  for (std::size_t block : {std::size_t{4}, std::size_t{4 * 333}, std::size_t{4 * 4096}, captured.size()}) {
    for (bool bMarkFirst : {true, false}) {
      LoopbackAnalyser analyser(signal);
      if (bMarkFirst) analyser.MarkSignalStart(200);
      for (std::size_t at = 0; at < captured.size(); at += block)
        analyser.Feed(std::span(captured).subspan(at, std::min(block, captured.size() - at)));
      if (!bMarkFirst) analyser.MarkSignalStart(200);
      const LoopbackVerdict verdict = analyser.Finish();
      EXPECT_EQ(verdict.answer, whole.answer) << block;
      EXPECT_EQ(verdict.findings, whole.findings) << block;
    }
  }
}

// A person watching sees an event once the capture has shown it, not at the end.
TEST(LoopbackAnalyser, AnEventIsNewsOnceTheCaptureShowsItsEnd) {
  const CheckSignal signal({16, 2, kRate}, 3 * kRate, 5);
  std::vector<BYTE> captured(signal.Frames() * 4);
  signal.Write(0, signal.Frames(), captured.data());
  // Silent from 0.5 s for 0.1 s.
  std::fill(captured.begin() + 24000 * 4, captured.begin() + 28800 * 4, 0);
  LoopbackAnalyser analyser(signal);
  analyser.MarkSignalStart(0);
  const std::size_t second = kRate * 4;
  analyser.Feed(std::span(captured).first(second / 2));
  EXPECT_TRUE(analyser.TakeNews().empty());
  analyser.Feed(std::span(captured).subspan(second / 2, second / 2));
  EXPECT_EQ(analyser.TakeNews(), std::vector<std::string>{
                                     "at 0.500 s: 4800 frames (0.100 s) silent, then exact again"});
  analyser.Feed(std::span(captured).subspan(second));
  EXPECT_FALSE(analyser.Finish().bBitPerfect);
  EXPECT_TRUE(analyser.TakeNews().empty());
}

}  // namespace
