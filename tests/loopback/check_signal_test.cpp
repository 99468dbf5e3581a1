// SPDX-License-Identifier: MIT
// The check signal: what the analysis relies on (every bit of every channel
// driven both ways, channels unlike each other, no stretch found again at
// another offset), its bytes as the program's formats have them, and the
// same values on every processor.
#include "loopback/check_signal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "loopback/alignment.h"

namespace {

TEST(CheckSignal, DrivesEveryBitOfEveryChannelBothWaysWithinItsMarker) {
  for (ULONG bits : {8U, 16U, 24U, 32U}) {
    const CheckSignal signal({bits, 2, 48000}, kMarkerFrames);
    for (ULONG c = 0; c < 2; ++c) {
      std::uint32_t rose = 0, fell = 0;
      const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFU : (1U << bits) - 1;
      for (ULONG f = 1; f < kMarkerFrames; ++f) {
        const auto before = static_cast<std::uint32_t>(signal.Sample(f - 1, c)) & mask;
        const auto now = static_cast<std::uint32_t>(signal.Sample(f, c)) & mask;
        rose |= ~before & now;
        fell |= before & ~now;
        const std::int64_t full = std::int64_t{1} << (bits - 1);
        ASSERT_GE(signal.Sample(f, c), -full);
        ASSERT_LT(signal.Sample(f, c), full);
      }
      EXPECT_EQ(rose, mask) << bits << " bits, channel " << c;
      EXPECT_EQ(fell, mask) << bits << " bits, channel " << c;
    }
  }
}

TEST(CheckSignal, ItsMarkerIsFoundOnlyAtItsStartAndItsChannelsDiffer) {
  const CheckSignal signal({16, 2, 48000}, 48000);
  std::vector<Channel> sent(2, Channel(48000));
  for (ULONG c = 0; c < 2; ++c)
    for (ULONG f = 0; f < 48000; ++f) sent[c][f] = signal.Sample(f, c);
  EXPECT_EQ(FindMarkerExactly(sent, sent, kMarkerFrames), 0u);
  // Not at any later offset, nor on the other channel.
  std::vector<Channel> later = {Channel(sent[0].begin() + 1, sent[0].end()),
                                Channel(sent[1].begin() + 1, sent[1].end())};
  EXPECT_FALSE(FindMarkerExactly(sent, later, kMarkerFrames));
  const std::vector<Channel> swapped = {sent[1], sent[0]};
  EXPECT_FALSE(FindMarkerExactly(sent, swapped, kMarkerFrames));
}

TEST(CheckSignal, WritesTheProgramsSampleFormatsAndReadsThemBack) {
  for (ULONG bits : {8U, 16U, 24U, 32U}) {
    const CheckSignal signal({bits, 2, 48000}, 64);
    std::vector<BYTE> bytes(64 * signal.FrameBytes());
    signal.Write(0, 64, bytes.data());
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
        EXPECT_EQ(value, signal.Sample(f, c)) << bits << " bits, frame " << f;
        EXPECT_EQ(ReadSample(sample, bits), signal.Sample(f, c));
      }
    }
  }
}

TEST(CheckSignal, IsTheSameOnEveryProcessor) {
  // Worked out in Python's integers from the generator's definition (the
  // splitmix64 finaliser of (channel + 1) * 0x9E3779B97F4A7C15 + frame, its
  // top bits less half the range); a cross build runs this too.
  EXPECT_EQ(CheckSignal({32, 2, 48000}, 1).Sample(0, 0), 1646307385);
  EXPECT_EQ(CheckSignal({24, 2, 48000}, 2).Sample(1, 1), 4123533);
  EXPECT_EQ(CheckSignal({16, 2, 48000}, 48000).Sample(47999, 0), 23462);
  EXPECT_EQ(CheckSignal({8, 2, 48000}, 6).Sample(5, 1), 64);
  std::uint64_t sum = 0;
  const CheckSignal signal({32, 2, 48000}, 100000);
  for (ULONG f = 0; f < 100000; ++f)
    for (ULONG c = 0; c < 2; ++c) sum = sum * 31 + static_cast<std::uint32_t>(signal.Sample(f, c));
  EXPECT_EQ(sum, 5926562955643718478u);
}

}  // namespace
