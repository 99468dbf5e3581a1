// SPDX-License-Identifier: MIT
// The check signal: what the analysis relies on (every bit of every channel
// driven both ways, every extreme code on every channel, channels unlike each
// other, no stretch found again at another offset or in another seed's
// signal), its bytes as the program's formats have them, and the same values
// on every processor.
#include "loopback/check_signal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "loopback/alignment.h"

namespace {

constexpr ULONGLONG kSeed = 26;

// Every offset at which the first kMarkerFrames frames of `sent` lie in `got`
// on every channel, or those from `from` on.
std::vector<long> FoundAt(const std::vector<Channel>& sent, const std::vector<Channel>& got,
                          std::size_t from = 0) {
  std::vector<long> offsets;
  for (std::size_t d = 0; d + kMarkerFrames <= got[0].size(); ++d) {
    bool bSame = true;
    for (std::size_t c = 0; c < sent.size() && bSame; ++c)
      for (std::size_t k = 0; k < kMarkerFrames && bSame; ++k) bSame = got[c][d + k] == sent[c][from + k];
    if (bSame) offsets.push_back(static_cast<long>(d) - static_cast<long>(from));
  }
  return offsets;
}

std::vector<Channel> Samples(const CheckSignal& signal) {
  std::vector<Channel> sent(signal.Format().ulChannels, Channel(signal.Frames()));
  for (ULONG c = 0; c < sent.size(); ++c)
    for (ULONG f = 0; f < signal.Frames(); ++f) sent[c][f] = signal.Sample(f, c);
  return sent;
}

TEST(CheckSignal, DrivesEveryBitAndHoldsEveryExtremeCodeOnEveryChannelWithinItsMarker) {
  for (ULONG bits : {8U, 16U, 24U, 32U}) {
    for (ULONGLONG seed : {ULONGLONG{0}, kSeed, ~ULONGLONG{0}}) {
      const CheckSignal signal({bits, 3, 48000}, kMarkerFrames, seed);
      const std::int64_t full = std::int64_t{1} << (bits - 1);
      for (ULONG c = 0; c < 3; ++c) {
        std::uint32_t rose = 0, fell = 0;
        std::set<std::int64_t> extremes;
        const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFU : (1U << bits) - 1;
        for (ULONG f = 0; f < kMarkerFrames; ++f) {
          const std::int64_t value = signal.Sample(f, c);
          ASSERT_GE(value, -full);
          ASSERT_LT(value, full);
          if (value <= -full + 1 || value >= full - 2) extremes.insert(value);
          if (f == 0) continue;
          const auto before = static_cast<std::uint32_t>(signal.Sample(f - 1, c)) & mask;
          const auto now = static_cast<std::uint32_t>(value) & mask;
          rose |= ~before & now;
          fell |= before & ~now;
        }
        EXPECT_EQ(rose, mask) << bits << " bits, channel " << c;
        EXPECT_EQ(fell, mask) << bits << " bits, channel " << c;
        EXPECT_EQ(extremes, (std::set<std::int64_t>{-full, -full + 1, full - 2, full - 1}))
            << bits << " bits, channel " << c << ", seed " << seed;
      }
    }
  }
}

TEST(CheckSignal, ItsStretchesAreFoundOnlyWhereTheyLieAndNotInAnotherSeedsSignal) {
  const CheckSignal signal({16, 2, 48000}, 48000, kSeed);
  const std::vector<Channel> sent = Samples(signal);
  EXPECT_EQ(FoundAt(sent, sent), std::vector<long>{0});
  // The signal from frame 30000 on: its stretch from there found once.
  const std::vector<Channel> late = {Channel(sent[0].begin() + 30000, sent[0].end()),
                                     Channel(sent[1].begin() + 30000, sent[1].end())};
  EXPECT_EQ(FoundAt(sent, late, 30000), std::vector<long>{-30000});
  // Not on the other channel, nor in the signal of the next seed.
  const std::vector<Channel> swapped = {sent[1], sent[0]};
  EXPECT_TRUE(FoundAt(sent, swapped).empty());
  EXPECT_TRUE(FoundAt(sent, Samples(CheckSignal({16, 2, 48000}, 48000, kSeed + 1))).empty());
}

TEST(CheckSignal, TheLeadInIsNoPartOfTheSignal) {
  const CheckSignal signal({16, 2, 48000}, 48000, kSeed);
  const std::vector<Channel> sent = Samples(signal);
  std::vector<Channel> leadIn(2, Channel(48000));
  for (ULONG c = 0; c < 2; ++c)
    for (ULONG f = 0; f < 48000; ++f) leadIn[c][f] = signal.Sample(-48000 + std::int64_t{f}, c);
  EXPECT_TRUE(FoundAt(sent, leadIn).empty());
}

TEST(CheckSignal, WritesTheProgramsSampleFormatsAndReadsThemBack) {
  for (ULONG bits : {8U, 16U, 24U, 32U}) {
    const CheckSignal signal({bits, 2, 48000}, 64, kSeed);
    std::vector<BYTE> bytes(64 * signal.FrameBytes());
    signal.Write(-32, 64, bytes.data());
    const ULONG size = bits / 8;
    for (ULONG f = 0; f < 64; ++f) {
      for (ULONG c = 0; c < 2; ++c) {
        const BYTE* sample = bytes.data() + (f * 2 + c) * size;
        // Little-endian, 8 bits offset by 128.
        std::int64_t value = 0;
        for (ULONG b = 0; b < size; ++b) value |= std::int64_t{sample[b]} << (8 * b);
        if (bits == 8)
          value -= 128;
        else if (value >= std::int64_t{1} << (bits - 1))
          value -= std::int64_t{1} << bits;
        EXPECT_EQ(value, signal.Sample(std::int64_t{f} - 32, c)) << bits << " bits, frame " << f;
        EXPECT_EQ(ReadSample(sample, bits), signal.Sample(std::int64_t{f} - 32, c));
      }
    }
  }
}

TEST(CheckSignal, IsTheSameOnEveryProcessor) {
  // Worked out in Python's integers from the generator's definition: on
  // frames that are a multiple of 32 (counted in 64 bits, two's complement),
  // extreme (frame / 32 + channel) % 4 of low, low + 1, high, high - 1;
  // elsewhere the top bits of the splitmix64 finaliser of mix(seed) +
  // (channel + 1) * 0x9E3779B97F4A7C15 + frame, less half the range. A cross
  // build runs this too.
  EXPECT_EQ(CheckSignal({32, 2, 48000}, 2, 1).Sample(1, 0), 352591393);
  EXPECT_EQ(CheckSignal({24, 2, 48000}, 2, 7).Sample(1, 1), -3738621);
  EXPECT_EQ(CheckSignal({16, 2, 48000}, 48000, 12345).Sample(47999, 0), 808);
  EXPECT_EQ(CheckSignal({8, 2, 48000}, 6, 0).Sample(5, 1), 64);
  EXPECT_EQ(CheckSignal({16, 2, 48000}, 6, 3).Sample(-1, 0), 30847);
  EXPECT_EQ(CheckSignal({16, 2, 48000}, 6, 3).Sample(-32, 1), -32768);
  EXPECT_EQ(CheckSignal({24, 2, 48000}, 100, 3).Sample(96, 1), -8388608);
  std::uint64_t sum = 0;
  const CheckSignal signal({32, 2, 48000}, 100000, kSeed);
  for (ULONG f = 0; f < 100000; ++f)
    for (ULONG c = 0; c < 2; ++c) sum = sum * 31 + static_cast<std::uint32_t>(signal.Sample(f, c));
  EXPECT_EQ(sum, 10715327172190507491u);
}

}  // namespace
