// SPDX-License-Identifier: MIT
// The timeline in words: each event's line with its time and size, the
// lines beyond the first few counted, and the verdict's form.
#include "loopback/timeline_words.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::StartsWith;

constexpr ULONG kRate = 48000;
// Ten seconds at 48000 Hz make 480000 frames, so a frame number divided by 48000 gives the seconds
// in the expected texts; 7 is the seed the answers end with. The tests build segments by hand
// against this signal, and no samples are analysed.
const CheckSignal kSignal({16, 2, kRate}, 10 * kRate, 7);

// The stretch is half-open: its length is to minus from. Fields not set here keep their defaults
// until a test fills them in.
Segment Made(ULONGLONG from, ULONGLONG to, Happened happened) {
  Segment segment;
  segment.ullFrom = from;
  segment.ullTo = to;
  segment.happened = happened;
  return segment;
}

TEST(TimelineWords, EachEventIsOneLineWithItsTimeAndSize) {
  // 117600 / 48000 is 2.450 s, and 14714 / 48000 is 0.3065 s, told as 0.307.
  Segment silent = Made(117600, 117600 + 14714, Happened::kDropout);
  silent.bExactAfter = true;
  EXPECT_EQ(SegmentLine(silent, kSignal.Format(), kSignal.Frames()),
            "at 2.450 s: 14714 frames (0.307 s) silent, then exact again");
  // Inserted frames take no place in the signal, so from equals to and the length comes from
  // count.
  Segment inserted = Made(96000, 96000, Happened::kInserted);
  inserted.count = 4800;
  inserted.bSilence = true;
  EXPECT_EQ(SegmentLine(inserted, kSignal.Format(), kSignal.Frames()),
            "at 2.000 s: 4800 frames (0.100 s) of silence inserted (an underrun or a buffer "
            "played twice on the way)");
  Segment level = Made(240000, 480000, Happened::kAltered);
  Alteration change;
  change.change = Change::kLevel;
  // Channels are numbered from 0 here but from 1 in the words, so this one reads as channel 2.
  change.channel = 1;
  change.decibels = -0.00087;
  level.alterations = {change};
  level.residualDb = 96.04;
  EXPECT_EQ(SegmentLine(level, kSignal.Format(), kSignal.Frames()),
            "from 5.000 s to 10.000 s: level -0.0009 dB on channel 2: a volume control is not at "
            "100% (signal to residual 96.0 dB)");
}

TEST(TimelineWords, TenLinesAreToldAndTheRestCounted) {
  Timeline timeline;
  ULONGLONG at = 0;
  // Each round takes 10000 frames, so 47 rounds reach frame 470000 and the segment added after the
  // loop closes the signal.
  for (int k = 0; k < 47; ++k) {
    timeline.Add(Made(at, at + 9000, Happened::kIdentical));
    timeline.Add(Made(at + 9000, at + 10000, Happened::kDropout));
    at += 10000;
  }
  timeline.Add(Made(at, kSignal.Frames(), Happened::kIdentical));
  const LoopbackVerdict verdict = Verdict(timeline, kSignal, 9000 * 47, 480);
  // The extra finding is the line that counts the rest: 47 dropouts less the 10 told leave 37.
  ASSERT_EQ(verdict.findings.size(), kMostLines + 1);
  EXPECT_EQ(verdict.findings[0], "at 0.188 s: 1000 frames (20.8 ms) silent");
  EXPECT_EQ(verdict.findings.back(), "and 37 more events");
  EXPECT_EQ(verdict.answer,
            "not bit-perfect: dropout; 16-bit 48000 Hz stereo, 423000 of 480000 frames identical, "
            "path delay 480 frames (10.0 ms), seed 7");
  EXPECT_FALSE(verdict.bBitPerfect);

  // A day's events: the first few hundred segments kept, every event counted.
  Timeline day;
  for (ULONGLONG k = 0; k < 100000; ++k) {
    day.Add(Made(10 * k, 10 * k + 9, Happened::kIdentical));
    day.Add(Made(10 * k + 9, 10 * k + 10, Happened::kDropout));
  }
  EXPECT_EQ(day.Kept().size(), Timeline::kKeptSegments);
  // The total has to be counted apart from the kept segments, which stop at the cap: 100000
  // dropouts less 10 told.
  EXPECT_EQ(Verdict(day, kSignal, 0, 480).findings.back(), "and 99990 more events");
}

TEST(TimelineWords, BitPerfectOnlyWhenEveryFrameCameBackUnchanged) {
  Timeline whole;
  whole.Add(Made(0, kSignal.Frames(), Happened::kIdentical));
  // With every frame identical the answer gives one frame count, not "of" a total.
  EXPECT_EQ(Verdict(whole, kSignal, kSignal.Frames(), 480).answer,
            "bit-perfect: 16-bit 48000 Hz stereo, 480000 frames identical, path delay 480 frames "
            "(10.0 ms), seed 7");
  // All that came back exact, but not all came back.
  Timeline late;
  late.Add(Made(0, 81600, Happened::kStartMissing));
  late.Add(Made(81600, kSignal.Frames(), Happened::kIdentical));
  // The delay is optional, and none is given here. The identical count is 480000 - 81600 = 398400.
  const LoopbackVerdict verdict = Verdict(late, kSignal, kSignal.Frames() - 81600, std::nullopt);
  EXPECT_FALSE(verdict.bBitPerfect);
  EXPECT_EQ(verdict.findings, std::vector<std::string>{
                                  "the first 81600 frames (1.700 s) did not come back; the rest "
                                  "is bit-perfect"});
  EXPECT_THAT(verdict.answer, StartsWith("not bit-perfect: start missing; "));
}

}  // namespace
