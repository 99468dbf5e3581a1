// SPDX-License-Identifier: MIT
// The analysis against captures made here, each carrying one fault of a
// real path, built from the sent samples by the fault's own arithmetic (a
// gain, a truncation, a resampler's interpolation, ...), and checked for the
// words and figures a person reads. The capture holds silence before the
// signal (the path's delay) and after it, as a real one does.
#include "loopback/loopback_analysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr ULONG kRate = 48000;
constexpr ULONG kFrames = kRate;  // one second
constexpr ULONG kBefore = 3000;   // silence before the signal in the capture
constexpr ULONG kLead = 600;      // of which the capture held this much at the start
constexpr ULONG kAfter = 2400;
constexpr ULONGLONG kSeed = 26;

using Frames = std::vector<std::vector<std::int64_t>>;  // [frame][channel]

// The samples as sent, read through the signal's public face.
Frames Sent(const CheckSignal& signal) {
  Frames frames(signal.Frames(), std::vector<std::int64_t>(signal.Format().ulChannels));
  for (ULONG f = 0; f < signal.Frames(); ++f)
    for (ULONG c = 0; c < signal.Format().ulChannels; ++c) frames[f][c] = signal.Sample(f, c);
  return frames;
}

// Little-endian bytes of the frames, 8 bits offset by 128, each sample first
// limited to the width as a real converter limits it.
std::vector<BYTE> Bytes(const Frames& frames, ULONG bits) {
  const std::int64_t high = (std::int64_t{1} << (bits - 1)) - 1, low = -high - 1;
  std::vector<BYTE> bytes;
  for (const auto& frame : frames) {
    for (std::int64_t sample : frame) {
      auto value = static_cast<std::uint32_t>(std::clamp(sample, low, high));
      if (bits == 8) value = (value + 128) & 0xFF;
      for (ULONG b = 0; b < bits / 8; ++b) bytes.push_back(static_cast<BYTE>(value >> (8 * b)));
    }
  }
  return bytes;
}

// What came back: silence, the frames, silence.
std::vector<BYTE> Captured(const Frames& path, ULONG bits, ULONG channels, ULONG before = kBefore) {
  Frames all(before, std::vector<std::int64_t>(channels, 0));
  all.insert(all.end(), path.begin(), path.end());
  all.insert(all.end(), kAfter, std::vector<std::int64_t>(channels, 0));
  return Bytes(all, bits);
}

// Each sample through `change`.
Frames Each(const Frames& sent, const std::function<std::int64_t(std::int64_t, ULONG)>& change) {
  Frames out = sent;
  for (auto& frame : out)
    for (ULONG c = 0; c < frame.size(); ++c) frame[c] = change(frame[c], c);
  return out;
}

// A resampler's output: frame m is the input at m / ratio + shift, by linear
// interpolation.
Frames Resampled(const Frames& sent, double ratio, double shift) {
  Frames out;
  for (ULONG m = 0;; ++m) {
    const double at = m / ratio + shift;
    const auto i = static_cast<std::size_t>(std::floor(at));
    if (at < 0) {
      out.push_back(sent[0]);
      continue;
    }
    if (i + 1 >= sent.size()) break;
    const double part = at - std::floor(at);
    std::vector<std::int64_t> frame(sent[0].size());
    for (ULONG c = 0; c < frame.size(); ++c)
      frame[c] = std::llround(sent[i][c] * (1 - part) + sent[i + 1][c] * part);
    out.push_back(frame);
  }
  return out;
}

LoopbackVerdict Analyse(const CheckSignal& signal, const std::vector<BYTE>& captured) {
  return AnalyseLoopback(signal, captured, kLead);
}

std::string Joined(const LoopbackVerdict& verdict) {
  std::string text;
  for (const std::string& line : verdict.findings) text += line + "\n";
  return text + verdict.answer;
}

TEST(LoopbackAnalysis, AnIdenticalCaptureIsBitPerfectWithItsPathDelay) {
  for (ULONG bits : {8U, 16U, 24U, 32U}) {
    const CheckSignal signal({bits, 2, kRate}, kFrames, kSeed);
    const LoopbackVerdict verdict = Analyse(signal, Captured(Sent(signal), bits, 2));
    EXPECT_TRUE(verdict.bBitPerfect) << Joined(verdict);
    EXPECT_TRUE(verdict.findings.empty()) << Joined(verdict);
    // 3000 frames into the capture, which held 600 when the signal went out.
    EXPECT_EQ(verdict.answer, "bit-perfect: " + std::to_string(bits) +
                                  "-bit 48000 Hz stereo, 48000 frames identical, "
                                  "path delay 2400 frames (50.0 ms), seed 26");
  }
  // An 8-bit mono signal that ends on a silent frame: no frame lost.
  ULONG frames = kFrames;
  while (CheckSignal({8, 1, kRate}, frames, kSeed).Sample(frames - 1, 0) != 0) ++frames;
  const CheckSignal silentEnd({8, 1, kRate}, frames, kSeed);
  EXPECT_TRUE(Analyse(silentEnd, Captured(Sent(silentEnd), 8, 1)).bBitPerfect);
  const CheckSignal mono({16, 1, 96000}, 96000, kSeed);
  EXPECT_EQ(AnalyseLoopback(mono, Captured(Sent(mono), 16, 1, 4410 + 100), 100).answer,
            "bit-perfect: 16-bit 96000 Hz mono, 96000 frames identical, path delay 4410 frames "
            "(45.9 ms), seed 26");
}

TEST(LoopbackAnalysis, SilenceStrangeSoundAndAnotherRunsSignalAreNothingOfTheSignal) {
  const CheckSignal signal({16, 2, kRate}, kFrames, kSeed);
  const Frames silence(kFrames, {0, 0});
  LoopbackVerdict verdict = Analyse(signal, Captured(silence, 16, 2));
  EXPECT_FALSE(verdict.bBitPerfect);
  EXPECT_EQ(
      verdict.answer,
      "not bit-perfect: nothing of the signal came back (only silence); 16-bit 48000 Hz stereo, "
      "seed 26");
  EXPECT_THAT(
      verdict.findings,
      Contains(StartsWith("nothing of the signal came back: the capture held only silence")));
  EXPECT_THAT(verdict.findings, Contains(AllOf(HasSubstr("capture device"), HasSubstr("muted"))));
  // What a monitor cannot see, and what to capture instead.
  EXPECT_THAT(verdict.findings,
              Contains(AllOf(HasSubstr("a monitor is often taken before the sink's volume"),
                             HasSubstr("a cable, snd-aloop or the device's own loopback"))));

  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-20000, 20000);
  const Frames other = Each(silence, [&](std::int64_t, ULONG) { return noise(random); });
  verdict = Analyse(signal, Captured(other, 16, 2));
  EXPECT_EQ(verdict.answer,
            "not bit-perfect: nothing recognisable came back; 16-bit 48000 Hz stereo, seed 26");
  EXPECT_FALSE(verdict.bBitPerfect);
  // Another check's signal, as a monitor of the wrong sink gives it: exact,
  // or at half the level, from its start or only its second half.
  const Frames another = Sent(CheckSignal({16, 2, kRate}, kFrames, kSeed + 1));
  const Frames half = Each(another, [](std::int64_t v, ULONG) { return v / 2; });
  for (const Frames& path : {another, half, Frames(another.begin() + kFrames / 2, another.end())}) {
    verdict = Analyse(signal, Captured(path, 16, 2));
    EXPECT_THAT(verdict.answer, StartsWith("not bit-perfect: nothing recognisable came back"))
        << Joined(verdict);
  }
  EXPECT_TRUE(
      Analyse(signal, {}).answer.starts_with("not bit-perfect: nothing of the signal came back"));
}

TEST(LoopbackAnalysis, AGainIsALevelInDecibelsPerChannel) {
  const CheckSignal signal({24, 2, kRate}, kFrames, kSeed);
  const Frames sent = Sent(signal);
  LoopbackVerdict verdict = Analyse(
      signal,
      Captured(Each(sent, [](std::int64_t v, ULONG) { return std::llround(v * 0.5); }), 24, 2));
  EXPECT_FALSE(verdict.bBitPerfect);
  EXPECT_EQ(verdict.findings, std::vector<std::string>{
                                  "level -6.0206 dB on every channel: a volume control is not at "
                                  "100%"});
  EXPECT_THAT(verdict.answer,
              StartsWith("not bit-perfect: level changed; 24-bit 48000 Hz stereo, "));
  EXPECT_THAT(verdict.answer, HasSubstr("path delay 2400 frames (50.0 ms)"));

  // At 8 bits what a gain leaves of a code (here cut toward 0) is no other sound.
  const CheckSignal narrow({8, 2, kRate}, kFrames, kSeed);
  verdict = Analyse(narrow, Captured(Each(Sent(narrow),
                                          [](std::int64_t v, ULONG) {
                                            return static_cast<std::int64_t>(v * 0.7);
                                          }),
                                     8, 2));
  EXPECT_THAT(verdict.findings,
              ElementsAre(AllOf(StartsWith("level -3."), Not(HasSubstr("other sound")))))
      << Joined(verdict);
  // 98% on the left, 100% on the right; a small level, 0.0015 dB, on its own.
  verdict = Analyse(
      signal, Captured(Each(sent, [](std::int64_t v,
                                     ULONG c) { return c == 0 ? std::llround(v * 0.98) : v; }),
                       24, 2));
  EXPECT_THAT(verdict.findings,
              Contains(StartsWith("level -0.1755 dB on channel 1: a volume control is not at "
                                  "100% (signal to residual ")));
  verdict = Analyse(signal, Captured(Each(sent,
                                          [](std::int64_t v, ULONG) {
                                            return std::llround(v * std::pow(10.0, -0.0015 / 20));
                                          }),
                                     24, 2));
  EXPECT_THAT(verdict.findings, Contains(StartsWith("level -0.0015 dB on every channel")));
}

TEST(LoopbackAnalysis, FewerBitsAndChangedLowBitsSayHowManyTopBitsArrive) {
  const CheckSignal signal({24, 2, kRate}, kFrames, kSeed);
  const Frames sent = Sent(signal);
  // A 16-bit stage: the low 8 bits of a 24-bit sample are cut off.
  LoopbackVerdict verdict = Analyse(
      signal,
      Captured(Each(sent, [](std::int64_t v, ULONG) { return v & ~std::int64_t{0xFF}; }), 24, 2));
  EXPECT_THAT(verdict.findings,
              ElementsAre("fewer bits on channel 1: only the top 16 bits arrive, the low 8 bits "
                          "are always 0 (a stage in the path carries 16-bit samples)",
                          StartsWith("fewer bits on channel 2: only the top 16 bits arrive")));
  EXPECT_THAT(verdict.answer, StartsWith("not bit-perfect: fewer bits; 24-bit"));

  // Dither of up to 3 on every sample, as a float mix or dither gives: the top 21 bits stay.
  std::mt19937 random(3);
  std::uniform_int_distribution<int> dither(-3, 3);
  verdict = Analyse(
      signal,
      Captured(Each(sent, [&](std::int64_t v, ULONG) { return v + dither(random); }), 24, 2));
  EXPECT_THAT(verdict.findings,
              Contains(AllOf(StartsWith("low bits changed on channel 1: the top 22 bits arrive as "
                                        "sent, the low 2 bits are altered in "),
                             HasSubstr("by up to 3 (floating-point mixing, dither"))));
  EXPECT_THAT(verdict.answer, StartsWith("not bit-perfect: low bits changed; 24-bit"));
  // One sample changed in its lowest bit.
  Frames one = sent;
  one[30000][1] ^= 1;
  verdict = Analyse(signal, Captured(one, 24, 2));
  EXPECT_THAT(verdict.findings,
              ElementsAre(StartsWith("at 0.625 s: low bits changed on channel 2: the top 23 bits "
                                     "arrive as sent, the lowest bit is altered in 1 frame, by up "
                                     "to 1 (floating-point mixing, dither, or a volume a step "
                                     "below 100%)")));
  EXPECT_THAT(verdict.answer, HasSubstr("47999 of 48000 frames identical"));
}

// A path that moves only the most negative code, as one that negates
// twice without a limit or keeps the range symmetric does.
TEST(LoopbackAnalysis, AFullScaleCodeMovedIsNotBitPerfectAtAnyWidth) {
  for (ULONG bits : {8U, 16U, 24U, 32U}) {
    const CheckSignal signal({bits, 2, kRate}, kFrames, kSeed);
    const std::int64_t low = -(std::int64_t{1} << (bits - 1));
    const LoopbackVerdict verdict = Analyse(
        signal, Captured(Each(Sent(signal), [&](std::int64_t v, ULONG) { return v == low ? low + 1 : v; }),
                         bits, 2));
    EXPECT_FALSE(verdict.bBitPerfect) << bits;
    // At 8 bits so many samples move that the fit reads them as a level.
    if (bits > 8) {
      EXPECT_THAT(verdict.findings, Contains(HasSubstr("low bits changed on channel 2")))
          << Joined(verdict);
    }
  }
}

TEST(LoopbackAnalysis, SwappedInvertedMixedAndSilentChannelsAreNamed) {
  const CheckSignal signal({16, 2, kRate}, kFrames, kSeed);
  const Frames sent = Sent(signal);
  struct Case {
    const char* fault;
    std::function<std::vector<std::int64_t>(const std::vector<std::int64_t>&)> path;
    // How each line begins: levels to 0.001 dB, as rounding leaves them.
    std::vector<std::string> findings;
    const char* brief;
  };
  const Case cases[] = {
      {"swap",
       [](const auto& f) {
         return std::vector<std::int64_t>{f[1], f[0]};
       },
       {"channels 1 and 2 are swapped: channel 2 came back on channel 1 and channel 1 on channel 2 "
        "(a channel map, or cables crossed)"},
       "channels swapped"},
      {"inversion",
       [](const auto& f) {
         return std::vector<std::int64_t>{f[0], -f[1]};
       },
       {"channel 2 is inverted: its polarity is reversed (a phase switch, an inverting stage, or "
        "swapped wires of "
        "a balanced cable)"},
       "channel inverted"},
      // Negated without a limit, as ALSA's route plugin does: the most
      // negative code, which has no positive twin, comes back as itself.
      {"inversion without a limit",
       [](const auto& f) {
         return std::vector<std::int64_t>{f[0], f[1] == -32768 ? -32768 : -f[1]};
       },
       {"channel 2 is inverted: its polarity is reversed (a phase switch, an inverting stage, or "
        "swapped wires of a balanced cable)",
        std::to_string(std::count_if(sent.begin(), sent.end(),
                                     [](const auto& f) { return f[1] == -32768; })) +
            " frames on channel 2 came back far from what was sent, a few at a time"},
       "channel inverted, samples altered"},
      // Inverted and 6 dB down: both told, no sample called altered.
      {"inversion at -6 dB",
       [](const auto& f) {
         return std::vector<std::int64_t>{f[0], std::llround(-f[1] / 2.0)};
       },
       {"channel 2 is inverted: its polarity is reversed (a phase switch, an inverting stage, or "
        "swapped wires of a balanced cable)",
        "level -6.020"},
       "channel inverted, level changed"},
      {"downmix",
       [](const auto& f) {
         const std::int64_t mono = std::llround((f[0] + f[1]) / 2.0);
         return std::vector<std::int64_t>{mono, mono};
       },
       {"channel 1 carries channel 1 (-6.02 dB) and channel 2 (-6.02 dB) mixed together (a mono "
        "downmix, or a channel mix in the path)",
        "channel 2 carries channel 1 (-6.02 dB) and channel 2 (-6.02 dB) mixed together (a mono "
        "downmix, or a channel mix in the path)"},
       "channels mixed"},
      // Other sound in place of one channel: the other still followed.
      {"other sound on a channel",
       [](const auto& f) {
         // A hash of the sample: unrelated to any channel of the signal.
         const auto hash = static_cast<std::uint64_t>(f[1] + 40000) * 0x9E3779B97F4A7C15ULL;
         return std::vector<std::int64_t>{f[0], static_cast<std::int64_t>(hash >> 49) - 16384};
       },
       {"channel 2 carries nothing of the signal"},
       "channel without the signal"},
      {"silent channel",
       [](const auto& f) {
         return std::vector<std::int64_t>{f[0], 0};
       },
       {"channel 2 came back silent: nothing arrived on it (a muted, unconnected or unrouted "
        "channel)"},
       "channel silent"},
  };
  for (const Case& c : cases) {
    Frames path;
    for (const auto& frame : sent) path.push_back(c.path(frame));
    const LoopbackVerdict verdict = Analyse(signal, Captured(path, 16, 2));
    ASSERT_EQ(verdict.findings.size(), c.findings.size()) << c.fault << "\n" << Joined(verdict);
    for (std::size_t k = 0; k < c.findings.size(); ++k)
      EXPECT_THAT(verdict.findings[k], StartsWith(c.findings[k])) << c.fault;
    EXPECT_THAT(verdict.answer, StartsWith(std::string("not bit-perfect: ") + c.brief + "; 16-bit"))
        << c.fault;
  }
}

TEST(LoopbackAnalysis, DroppedAndRepeatedFramesAreCountedWhereTheyHappen) {
  const CheckSignal signal({16, 2, kRate}, kFrames, kSeed);
  const Frames sent = Sent(signal);
  // 100 frames lost at 0.5 s (frame 24000).
  Frames dropped(sent.begin(), sent.begin() + 24000);
  dropped.insert(dropped.end(), sent.begin() + 24100, sent.end());
  LoopbackVerdict verdict = Analyse(signal, Captured(dropped, 16, 2));
  EXPECT_EQ(verdict.findings,
            std::vector<std::string>{"at 0.500 s: 100 frames (2.1 ms) dropped: the signal jumps "
                                     "ahead (an underrun or overrun on the way), then exact again"});
  EXPECT_THAT(verdict.answer,
              StartsWith("not bit-perfect: frames dropped; 16-bit 48000 Hz stereo, 47900 of 48000 "
                         "frames identical"));
  // One frame played twice at 0.75 s (frame 36000), and 7 lost later.
  Frames repeated(sent.begin(), sent.begin() + 36000);
  repeated.push_back(sent[35999]);
  repeated.insert(repeated.end(), sent.begin() + 36000, sent.begin() + 40000);
  repeated.insert(repeated.end(), sent.begin() + 40007, sent.end());
  verdict = Analyse(signal, Captured(repeated, 16, 2));
  EXPECT_THAT(verdict.findings,
              ElementsAre(StartsWith("at 0.750 s: 1 frame (0.021 ms) played again"),
                          StartsWith("at 0.833 s: 7 frames (0.1 ms) dropped")));
  EXPECT_THAT(verdict.answer, StartsWith("not bit-perfect: frames repeated, frames dropped; "));
  EXPECT_THAT(verdict.answer, HasSubstr("47993 of 48000 frames identical"));
}

// The drift a finding names, in parts per million.
double Ppm(const std::string& finding) {
  const std::size_t at = finding.find(" ppm");
  if (at == std::string::npos) return 0;
  return std::stod(finding.substr(finding.rfind(' ', at - 1) + 1));
}

TEST(LoopbackAnalysis, AResampledOrDriftingCaptureIsNotAtAnySingleOffset) {
  const CheckSignal signal({16, 2, kRate}, kFrames, kSeed);
  const Frames sent = Sent(signal);
  // The input's clock 100 ppm fast: 4.8 frames more over the second; and
  // linear interpolation is a low-pass.
  LoopbackVerdict verdict = Analyse(signal, Captured(Resampled(sent, 1.0001, 0), 16, 2));
  ASSERT_EQ(verdict.findings.size(), 2u) << Joined(verdict);
  EXPECT_THAT(verdict.findings[1], StartsWith("filtered: the gain depends on frequency"));
  EXPECT_THAT(verdict.findings[0],
              StartsWith("resampled or a different clock: the capture is not the signal at "
                         "any single offset; it drifts by +4."));
  EXPECT_NEAR(Ppm(verdict.findings[0]), 100, 1);
  EXPECT_THAT(verdict.answer,
              StartsWith("not bit-perfect: resampled or a different clock, filtered; 16-bit"));
  // A capture that ends with the signal: its last blocks are followed too.
  Frames ending(kBefore, std::vector<std::int64_t>{0, 0});
  const Frames fast = Resampled(sent, 1.0001, 0);
  ending.insert(ending.end(), fast.begin(), fast.end());
  EXPECT_THAT(Analyse(signal, Bytes(ending, 16)).answer, Not(HasSubstr("end missing")));
  // 50 ppm slow.
  verdict = Analyse(signal, Captured(Resampled(sent, 0.99995, 0), 16, 2));
  ASSERT_EQ(verdict.findings.size(), 2u) << Joined(verdict);
  EXPECT_NEAR(Ppm(verdict.findings[0]), -50, 1);
  // 20 ppm: about a frame over the second, near the least told (half a frame).
  verdict = Analyse(signal, Captured(Resampled(sent, 1.00002, 0), 16, 2));
  ASSERT_EQ(verdict.findings.size(), 2u) << Joined(verdict);
  EXPECT_NEAR(Ppm(verdict.findings[0]), 20, 2.5);  // to a few ppm over one second
  // 60 frames lost half way through a drifting capture: told besides the drift.
  Frames resampled = Resampled(sent, 1.0001, 0);
  resampled.erase(resampled.begin() + 24000, resampled.begin() + 24060);
  verdict = Analyse(signal, Captured(resampled, 16, 2));
  // Each half's drift is measured on its own, to a few ppm over half a second.
  ASSERT_EQ(verdict.findings.size(), 3u) << Joined(verdict);
  EXPECT_THAT(verdict.findings[1], StartsWith("at 0.512 s: about 60 frames (1.2 ms) dropped"));
  EXPECT_NEAR(Ppm(verdict.findings[0]), 100, 10) << Joined(verdict);
  EXPECT_NEAR(Ppm(verdict.findings[2]), 100, 10) << Joined(verdict);
  // 0.3 s muted in a drifting capture: a dropout, told to the block, the
  // drift either side of it.
  resampled = Resampled(sent, 1.0001, 0);
  std::fill(resampled.begin() + 20000, resampled.begin() + 34400, std::vector<std::int64_t>{0, 0});
  verdict = Analyse(signal, Captured(resampled, 16, 2));
  EXPECT_THAT(verdict.findings, Contains(StartsWith("at 0.427 s: 12288 frames (0.256 s) silent")))
      << Joined(verdict);
  EXPECT_THAT(verdict.answer, HasSubstr("dropout")) << Joined(verdict);
  EXPECT_THAT(verdict.answer, Not(HasSubstr("frames dropped"))) << Joined(verdict);
  // The same rate, but between the frames: a converter's delay of half a
  // frame, or of a quarter, which is no change of level.
  for (double delay : {0.5, 0.25}) {
    verdict = Analyse(signal, Captured(Resampled(sent, 1, -delay), 16, 2));
    ASSERT_EQ(verdict.findings.size(), 2u) << Joined(verdict);
    EXPECT_THAT(verdict.findings[0],
                StartsWith("resampled: the capture lies between the sent frames (at an offset of " +
                           std::string(delay == 0.5 ? "0.5" : "0.2")))
        << delay;
    EXPECT_THAT(verdict.findings, Not(Contains(StartsWith("level")))) << Joined(verdict);
    EXPECT_THAT(verdict.answer, StartsWith("not bit-perfect: resampled, filtered; 16-bit")) << delay;
  }
}

TEST(LoopbackAnalysis, ABurstOfSilenceOnTheWayIsToldApartAndLeavesLevelAndBitsAlone) {
  const CheckSignal signal({24, 2, kRate}, kFrames, kSeed);
  // At -6.02 dB: the level is still told as it is.
  Frames path = Each(Sent(signal), [](std::int64_t v, ULONG) { return std::llround(v * 0.5); });
  std::fill(path.begin() + 30000, path.begin() + 31024, std::vector<std::int64_t>{0, 0});
  LoopbackVerdict verdict = Analyse(signal, Captured(path, 24, 2));
  EXPECT_THAT(verdict.findings,
              ElementsAre("from 0.000 s to 0.625 s: level -6.0206 dB on every channel: a volume "
                          "control is not at 100%",
                          "at 0.625 s: 1024 frames (21.3 ms) silent",
                          "from 0.646 s to 1.000 s: level -6.0206 dB on every channel: a volume "
                          "control is not at 100%"))
      << Joined(verdict);
  // Through a 16-bit stage: the bits are still told, and the burst beside them.
  path = Each(Sent(signal), [](std::int64_t v, ULONG) { return v & ~std::int64_t{0xFF}; });
  std::fill(path.begin() + 30000, path.begin() + 31024, std::vector<std::int64_t>{0, 0});
  verdict = Analyse(signal, Captured(path, 24, 2));
  ASSERT_EQ(verdict.findings.size(), 3u) << Joined(verdict);
  EXPECT_THAT(verdict.findings[0],
              StartsWith("from 0.000 s to 0.625 s: fewer bits on channel 1: only the top 16 bits "
                         "arrive"));
  EXPECT_EQ(verdict.findings[1], "at 0.625 s: 1024 frames (21.3 ms) silent, then exact again");
  EXPECT_THAT(verdict.findings[2],
              StartsWith("from 0.646 s to 1.000 s: fewer bits on channel 1"));
  EXPECT_THAT(verdict.answer, StartsWith("not bit-perfect: fewer bits, dropout; "));
}

TEST(LoopbackAnalysis, SeveralFaultsAreAllTold) {
  const CheckSignal signal({24, 2, kRate}, kFrames, kSeed);
  Frames path;
  for (const auto& f : Sent(signal))
    // The inverted channel limited to the width before the 16-bit stage, as
    // a stage that inverts limits it.
    path.push_back({std::llround(f[1] * 0.5),
                    std::min<std::int64_t>(-f[0], 0x7FFFFF) & ~std::int64_t{0xFF}});
  const LoopbackVerdict verdict = Analyse(signal, Captured(path, 24, 2));
  EXPECT_THAT(verdict.findings,
              ElementsAre(StartsWith("channels 1 and 2 are swapped"),
                          StartsWith("channel 2 is inverted"),
                          StartsWith("level -6.0206 dB on channel 1:"),
                          StartsWith("fewer bits on channel 2: only the top 16 bits arrive")));
  EXPECT_THAT(
      verdict.answer,
      StartsWith(
          "not bit-perfect: channels swapped, channel inverted, level changed, fewer bits; "));
}

// What did not come back at either end is told with its length; the rest
// is told exact when it is, and what the path did to it when it is not.
TEST(LoopbackAnalysis, ALostStartOrEndIsToldAndTheRestComparedAsItCame) {
  const CheckSignal signal({16, 2, kRate}, kFrames, kSeed);
  const Frames sent = Sent(signal);
  const Frames silence(kFrames, {0, 0});
  const auto joined = [](const Frames& a, const Frames& b) {
    Frames all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
  };
  const Frames halved = Each(sent, [](std::int64_t v, ULONG) { return v / 2; });
  struct Case {
    const char* fault;
    std::vector<BYTE> captured;
    std::vector<std::string> findings;
    const char* answer;
  };
  std::vector<BYTE> shortByOne = Captured(Frames(sent.begin(), sent.end() - 1), 16, 2);
  shortByOne.resize(shortByOne.size() - kAfter * 4);
  const Case cases[] = {
      // A monitor that delivers its first frames from signal frame 20000 on.
      {"capture began late", Bytes(Frames(sent.begin() + 20000, sent.end()), 16),
       {"the first 20000 frames (0.417 s) did not come back; the rest is "
        "bit-perfect"},
       "not bit-perfect: start missing; 16-bit 48000 Hz stereo, 28000 of 48000 frames identical, "
       "path delay unknown (the capture lost its first frames), seed 26"},
      // A converter muted while it locks: silence in place of the first 3000 frames.
      {"muted start",
       Captured(joined(Frames(silence.begin(), silence.begin() + 3000),
                       Frames(sent.begin() + 3000, sent.end())),
                16, 2),
       {"the first 3000 frames (62.5 ms) did not come back; the rest is "
        "bit-perfect"},
       "not bit-perfect: start missing; 16-bit 48000 Hz stereo, 45000 of 48000 frames identical, "
       "path delay 2400 frames (50.0 ms), seed 26"},
      {"capture one frame short", shortByOne,
       {"at 1.000 s: the last 1 frame (0.021 ms) did not come back; the rest is "
        "bit-perfect"},
       "not bit-perfect: end missing; 16-bit 48000 Hz stereo, 47999 of 48000 frames identical"},
      {"silent end",
       Captured(joined(Frames(sent.begin(), sent.end() - 4800), Frames(4800, {0, 0})), 16, 2),
       {"at 0.900 s: the last 4800 frames (0.100 s) did not come back; the rest is "
        "bit-perfect"},
       "not bit-perfect: end missing; 16-bit"},
      // Late, and at half the level: found by correlation of a later stretch.
      {"late and at -6 dB", Bytes(Frames(halved.begin() + 30000, halved.end()), 16),
       {"the first 30000 frames (0.625 s) did not come back",
        "from 0.625 s to 1.000 s: level -6.0208 dB on every channel: a volume control is not at "
        "100%"},
       "not bit-perfect: start missing, level changed; 16-bit 48000 Hz stereo, 0 of 48000"},
  };
  for (const Case& c : cases) {
    const LoopbackVerdict verdict = Analyse(signal, c.captured);
    EXPECT_EQ(verdict.findings, c.findings) << c.fault << "\n" << Joined(verdict);
    EXPECT_THAT(verdict.answer, StartsWith(c.answer)) << c.fault;
    EXPECT_FALSE(verdict.bBitPerfect) << c.fault;
  }
}

}  // namespace
