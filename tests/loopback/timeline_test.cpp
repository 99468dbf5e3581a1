// SPDX-License-Identifier: MIT
// The timeline's numbers for captures that carry one known fault each, at a
// known place: where each stretch begins and ends and its figures come from
// how the test made the capture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "loopback/loopback_analyser.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr ULONGLONG kSeed = 261;
constexpr std::int64_t kDelay = 1200;  // silence before the signal comes back

// A capture made from the signal: interleaved samples, changed by the test.
struct Capture {
  explicit Capture(const CheckSignal& signal) : channels(signal.Format().ulChannels) {
    for (std::int64_t f = 0; f < static_cast<std::int64_t>(signal.Frames()); ++f)
      for (ULONG c = 0; c < channels; ++c) samples.push_back(signal.Sample(f, c));
    bits = signal.Format().ulBitsPerSample;
  }
  std::int64_t& At(std::int64_t frame, ULONG channel) { return samples[frame * channels + channel]; }
  std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size() / channels); }
  void Erase(std::int64_t from, std::int64_t count) {
    samples.erase(samples.begin() + from * channels, samples.begin() + (from + count) * channels);
  }
  void InsertSilence(std::int64_t at, std::int64_t count) {
    samples.insert(samples.begin() + at * channels, count * channels, 0);
  }
  // Little-endian bytes after kDelay frames of silence, each sample limited
  // to the width as a converter limits it.
  std::vector<BYTE> Bytes() const {
    const std::int64_t high = (std::int64_t{1} << (bits - 1)) - 1, low = -high - 1;
    std::vector<BYTE> bytes(kDelay * channels * (bits / 8), 0);
    for (std::int64_t sample : samples) {
      const auto value = static_cast<std::uint32_t>(std::clamp(sample, low, high));
      for (ULONG b = 0; b < bits / 8; ++b) bytes.push_back(static_cast<BYTE>(value >> (8 * b)));
    }
    bytes.insert(bytes.end(), 2400 * channels * (bits / 8), 0);
    return bytes;
  }

  ULONG channels, bits = 16;
  std::vector<std::int64_t> samples;
};

struct Analysed {
  std::vector<Segment> segments;
  LoopbackVerdict verdict;
};

Analysed Analyse(const CheckSignal& signal, const Capture& capture) {
  LoopbackAnalyser analyser(signal);
  analyser.MarkSignalStart(0);
  const std::vector<BYTE> bytes = capture.Bytes();
  // In blocks of 1000 frames, as a capture arrives.
  const std::size_t block = 1000 * capture.channels * (capture.bits / 8);
  for (std::size_t at = 0; at < bytes.size(); at += block)
    analyser.Feed(std::span(bytes).subspan(at, std::min(block, bytes.size() - at)));
  Analysed analysed;
  analysed.verdict = analyser.Finish();
  analysed.segments = analyser.TheTimeline().Kept();
  // Every capture here carries a fault.
  EXPECT_FALSE(analysed.verdict.bBitPerfect) << analysed.verdict.answer;
  return analysed;
}

// The segments that are not identical.
std::vector<Segment> Events(const Analysed& analysed) {
  std::vector<Segment> events;
  for (const Segment& s : analysed.segments)
    if (s.happened != Happened::kIdentical) events.push_back(s);
  return events;
}

// The change on `channel`, or on any channel.
std::optional<Alteration> Find(const Segment& segment, Change change,
                               std::optional<ULONG> channel) {
  for (const Alteration& a : segment.alterations)
    if (a.change == change && (!channel || a.channel == *channel)) return a;
  return std::nullopt;
}

double Db(double gain) { return 20 * std::log10(gain); }

TEST(Timeline, FramesSilencedDroppedOrInsertedAreOneEventEachWhereAndAsLongAsMade) {
  struct Case {
    const char* fault;
    ULONG rate;
    std::int64_t at, count;
    Happened happened;
  };
  const Case cases[] = {
      {"0.3 s muted", 48000, 117600, 14400, Happened::kDropout},
      {"100 frames dropped", 48000, 24000, 100, Happened::kDropped},
      {"4800 frames dropped", 48000, 50000, 4800, Happened::kDropped},
      {"50 frames of silence inserted", 48000, 30001, 50, Happened::kInserted},
      {"100 ms of silence inserted at 192 kHz", 192000, 400000, 19200, Happened::kInserted},
  };
  for (const Case& c : cases) {
    const CheckSignal signal({16, 2, c.rate}, 3 * c.rate, kSeed);
    Capture capture(signal);
    if (c.happened == Happened::kDropout) {
      for (std::int64_t f = c.at; f < c.at + c.count; ++f) capture.At(f, 0) = capture.At(f, 1) = 0;
    } else if (c.happened == Happened::kDropped) {
      capture.Erase(c.at, c.count);
    } else {
      capture.InsertSilence(c.at, c.count);
    }
    const Analysed analysed = Analyse(signal, capture);
    const std::vector<Segment> events = Events(analysed);
    ASSERT_EQ(events.size(), 1u) << c.fault << "\n" << analysed.verdict.answer;
    const Segment& event = events[0];
    EXPECT_EQ(event.happened, c.happened) << c.fault;
    EXPECT_EQ(event.ullFrom, static_cast<ULONGLONG>(c.at)) << c.fault;
    EXPECT_TRUE(event.bExactAfter) << c.fault;
    if (c.happened == Happened::kInserted) {
      EXPECT_EQ(event.count, static_cast<ULONGLONG>(c.count)) << c.fault;
      EXPECT_TRUE(event.bSilence) << c.fault;
      // Every frame of the signal came back.
      EXPECT_THAT(analysed.verdict.answer,
                  HasSubstr(std::to_string(signal.Frames()) + " of " +
                            std::to_string(signal.Frames()) + " frames identical"));
    } else {
      EXPECT_EQ(event.ullTo - event.ullFrom, static_cast<ULONGLONG>(c.count)) << c.fault;
    }
    EXPECT_FALSE(analysed.verdict.bBitPerfect) << c.fault;
  }
}

TEST(Timeline, ALevelIsMeasuredToATenThousandthOfADecibelAndClippingCounted) {
  const CheckSignal signal({24, 2, 48000}, 48000, kSeed);
  const double full = std::ldexp(1.0, 23);
  for (double gain : {0.9999, 0.5, 1.5}) {
    Capture capture(signal);
    std::uint64_t beyond = 0;
    for (std::int64_t& v : capture.samples) {
      v = std::llround(v * gain);
      beyond += v >= full || v < -full ? 1 : 0;  // held at the limit once made bytes
    }
    const Analysed analysed = Analyse(signal, capture);
    ASSERT_EQ(analysed.segments.size(), 1u) << gain << "\n" << analysed.verdict.answer;
    const Segment& whole = analysed.segments[0];
    EXPECT_EQ(whole.happened, Happened::kAltered);
    for (ULONG c = 0; c < 2; ++c) {
      const std::optional<Alteration> level = Find(whole, Change::kLevel, c);
      ASSERT_TRUE(level) << gain;
      EXPECT_NEAR(level->decibels, Db(gain), 0.00005) << gain;
      const std::optional<Alteration> clipped = Find(whole, Change::kClipped, c);
      EXPECT_EQ(clipped.has_value(), gain > 1) << gain;
      if (clipped) {
        EXPECT_NEAR(clipped->decibels, 0, 0.001);
      }
      EXPECT_FALSE(Find(whole, Change::kLowBits, c)) << gain;
    }
    if (gain > 1) {
      const std::optional<Alteration> left = Find(whole, Change::kClipped, 0);
      const std::optional<Alteration> right = Find(whole, Change::kClipped, 1);
      EXPECT_EQ(left->count + right->count, beyond);
    }
  }
}

// From a volume control turned far down to one a step below 100%: a level,
// not other sound.
TEST(Timeline, AGainChangedHalfwayIsTwoStretchesEachAtItsLevel) {
  const CheckSignal signal({16, 2, 48000}, 96000, kSeed);
  for (double gain : {0.5, 0.97, 0.9999}) {
    Capture capture(signal);
    for (std::int64_t f = 48000; f < capture.Frames(); ++f)
      for (ULONG c = 0; c < 2; ++c) capture.At(f, c) = std::llround(capture.At(f, c) * gain);
    const Analysed analysed = Analyse(signal, capture);
    ASSERT_EQ(analysed.segments.size(), 2u) << gain << ": " << analysed.verdict.answer;
    EXPECT_EQ(analysed.segments[0].happened, Happened::kIdentical);
    const Segment& second = analysed.segments[1];
    EXPECT_EQ(second.ullFrom, 48000u) << gain;
    EXPECT_EQ(second.ullTo, 96000u) << gain;
    // Rounding ties away from 0 lifts the level by up to about 0.0003 dB at 16 bits.
    EXPECT_NEAR(Find(second, Change::kLevel, 0)->decibels, Db(gain), 0.0005) << gain;
    EXPECT_FALSE(Find(second, Change::kOtherSound, std::nullopt)) << gain;
  }
}

TEST(Timeline, AChannelOneFrameLateIsASkewNotASilentChannel) {
  const CheckSignal signal({16, 2, 48000}, 48000, kSeed);
  Capture capture(signal);
  for (std::int64_t f = capture.Frames() - 1; f > 0; --f) capture.At(f, 1) = capture.At(f - 1, 1);
  capture.At(0, 1) = signal.Sample(-1, 1);  // the lead-in's last frame
  const Analysed analysed = Analyse(signal, capture);
  const std::vector<Segment> events = Events(analysed);
  ASSERT_FALSE(events.empty()) << analysed.verdict.answer;
  const std::optional<Alteration> skew = Find(events[0], Change::kSkew, 1);
  ASSERT_TRUE(skew) << analysed.verdict.answer;
  EXPECT_EQ(skew->frames, 1);
  EXPECT_FALSE(Find(events[0], Change::kSkew, 0));
  EXPECT_FALSE(Find(events[0], Change::kNoSignal, 1));
}

TEST(Timeline, OneFullScaleCodeMovedIsOneFrameWithItsLowestBitChanged) {
  const CheckSignal signal({24, 2, 48000}, 48000, kSeed);
  Capture capture(signal);
  // The first frame from 30000 on whose first channel holds the most negative code.
  std::int64_t at = 30000;
  while (capture.At(at, 0) != -(1 << 23)) ++at;
  capture.At(at, 0) += 1;
  const Analysed analysed = Analyse(signal, capture);
  const std::vector<Segment> events = Events(analysed);
  ASSERT_EQ(events.size(), 1u) << analysed.verdict.answer;
  EXPECT_EQ(events[0].ullFrom, static_cast<ULONGLONG>(at));
  EXPECT_EQ(events[0].ullTo, static_cast<ULONGLONG>(at + 1));
  const std::optional<Alteration> bits = Find(events[0], Change::kLowBits, 0);
  ASSERT_TRUE(bits);
  EXPECT_EQ(bits->count, 1u);
  EXPECT_EQ(bits->largest, 1);
}

TEST(Timeline, OtherSoundMixedInIsToldWithItsLevelBelowTheSignal) {
  const CheckSignal signal({16, 2, 48000}, 48000, kSeed);
  Capture capture(signal);
  // The signal's power, and a 1 kHz tone 40 dB below it.
  double power = 0;
  for (std::int64_t v : capture.samples) power += static_cast<double>(v) * v;
  power /= static_cast<double>(capture.samples.size());
  const double amplitude = std::sqrt(2 * power) / 100;
  for (std::int64_t f = 0; f < capture.Frames(); ++f)
    for (ULONG c = 0; c < 2; ++c)
      capture.At(f, c) += std::llround(amplitude * std::sin(2 * std::numbers::pi * 1000 * f / 48000));
  const Analysed analysed = Analyse(signal, capture);
  ASSERT_EQ(analysed.segments.size(), 1u) << analysed.verdict.answer;
  const std::optional<Alteration> other = Find(analysed.segments[0], Change::kOtherSound, 0);
  ASSERT_TRUE(other) << analysed.verdict.answer;
  // The tone is rounded with the signal: its power is within a few
  // hundredths of a decibel of what it was made with.
  EXPECT_NEAR(other->decibels, 40, 0.1);
  EXPECT_FALSE(Find(analysed.segments[0], Change::kLowBits, 0));
}

// A low-pass like a resampler's: a windowed sinc of 63 taps, its cutoff at
// 0.4 of the rate, its delay a whole 31 frames.
TEST(Timeline, ALowPassIsFilteredWithItsResponseNotAVolume) {
  constexpr ULONG kRate = 48000;
  constexpr int kTaps = 63;
  std::vector<double> taps(kTaps);
  for (int n = 0; n < kTaps; ++n) {
    const double t = n - (kTaps - 1) / 2.0;
    const double sinc = t == 0 ? 0.8 : std::sin(0.8 * std::numbers::pi * t) / (std::numbers::pi * t);
    taps[n] = sinc * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * n / (kTaps - 1)));
  }
  // The response of the taps themselves, where it falls 3 dB.
  const auto gainAt = [&](double hertz) {
    double re = 0, im = 0;
    for (int n = 0; n < kTaps; ++n) {
      re += taps[n] * std::cos(2 * std::numbers::pi * hertz * n / kRate);
      im -= taps[n] * std::sin(2 * std::numbers::pi * hertz * n / kRate);
    }
    return Db(std::hypot(re, im));
  };
  double falls = 0;
  while (gainAt(falls) > gainAt(0) - 3) falls += 10;
  const CheckSignal signal({24, 2, kRate}, kRate, kSeed);
  const Capture sent(signal);
  Capture capture(signal);
  for (std::int64_t f = 0; f < capture.Frames(); ++f) {
    for (ULONG c = 0; c < 2; ++c) {
      double sum = 0;
      for (int n = 0; n < kTaps; ++n)
        if (f - n >= 0) sum += taps[n] * static_cast<double>(sent.samples[(f - n) * 2 + c]) * 0.5;
      capture.At(f, c) = std::llround(sum);
    }
  }
  const Analysed analysed = Analyse(signal, capture);
  const std::vector<Segment> events = Events(analysed);
  ASSERT_FALSE(events.empty()) << analysed.verdict.answer;
  const std::optional<Alteration> filtered = Find(events[0], Change::kFiltered, std::nullopt);
  ASSERT_TRUE(filtered) << analysed.verdict.answer;
  EXPECT_NEAR(filtered->hertz, falls, 0.03 * kRate);
  // The level where the filter passes is the gain it was made with.
  ASSERT_FALSE(filtered->response.empty());
  EXPECT_NEAR(filtered->response[0].decibels, Db(0.5) + gainAt(filtered->response[0].hertz), 0.2);
  EXPECT_FALSE(Find(events[0], Change::kLevel, std::nullopt));
  EXPECT_FALSE(analysed.verdict.bBitPerfect);
}

}  // namespace
