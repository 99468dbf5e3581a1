// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "records/settings.h"
#include "synth/oscillator.h"
#include "tone_settings.h"

namespace {

// The settings go in first because the set-up works from them; afterwards lAmplitude and
// ullIncrement belong to this tone, with nothing left over from the tone before.
void Configure(const TONE& tone) {
  SetTone(tone);
  SetUpOscillator();
}

std::vector<LONG> Values(const TONE& tone, int count) {
  Configure(tone);
  std::vector<LONG> values;
  for (int i = 0; i < count; ++i) {
    // NextValue leaves the phase where it is, so reading lSample before Advance makes values[0]
    // the sample at the starting phase.
    NextValue();
    values.push_back(lSample);
    Advance();
  }
  return values;
}

LONG ValueAtPhaseWord(ULONG ulWord) {
  // Widened before the shift, as a 32-bit ULONG cannot be shifted by 32. The low half of the phase
  // is zero, and the waveform and level stay those of the last Configure.
  ullPhase = static_cast<ULONGLONG>(ulWord) << 32;
  NextValue();
  return lSample;
}

TEST(Amplitude, ListedValues) {
  const struct { int a; LONG amplitude; } listed[] = {
      {0, 2147483647}, {1, 1913946815}, {6, 1076291388}, {20, 214748365},
      {60, 2147484},   {120, 2147},     {180, 2},        {181, 2},
      {182, 2},        {183, 2},
  };
  for (const auto& entry : listed) {
    Configure({.bAttenuation = static_cast<BYTE>(entry.a)});
    EXPECT_EQ(lAmplitude, entry.amplitude) << "attenuation " << entry.a;
  }
  // The level is rounded to nearest: 183 dB gives 1.52, so 2, while 184 dB gives 1.36 and 192 dB
  // still 0.54, so both give 1 and the tone never falls silent.
  for (int a = 184; a <= 192; ++a) {
    Configure({.bAttenuation = static_cast<BYTE>(a)});
    EXPECT_EQ(lAmplitude, 1) << "attenuation " << a;
  }
}

// Square-and-multiply rounds differently from 10^(-a/20), but never by more
// than one step, and the level only falls as the attenuation grows.
TEST(Amplitude, EveryAttenuationFollowsTheDecibelCurve) {
  LONG previous = 2147483647;
  for (int a = 0; a <= 192; ++a) {
    Configure({.bAttenuation = static_cast<BYTE>(a)});
    const long double ideal = std::pow(10.0L, -a / 20.0L) * 2147483647.0L;
    EXPECT_LE(std::fabs(lAmplitude - ideal), 1.0L) << "attenuation " << a;
    // Equal neighbours are allowed, since 180 to 183 dB all round to 2.
    EXPECT_LE(lAmplitude, previous) << "attenuation " << a;
    EXPECT_GE(lAmplitude, 1);
    previous = lAmplitude;
  }
}

TEST(Increment, IsFrequencyTimesTwoToThe64OverTheRate) {
  // At the default rate of 192000 this is a quarter turn a frame, 2^64 / 4.
  Configure(TONE{.ulFrequency = 48000});
  EXPECT_EQ(ullIncrement, 1ULL << 62);
  Configure(TONE{.ulRate = 48000});
  // floor(1000 * 2^64 / 48000) = floor(2^64 / 48)
  EXPECT_EQ(ullIncrement, 0x0555555555555555ULL);
  Configure(TONE{.ulRate = 44100, .ulFrequency = 22049});
  EXPECT_EQ(ullIncrement, 0x7FFE8390738AE0E8ULL);  // floor(22049 * 2^64 / 44100)
  Configure({.ulRate = 1, .ulFrequency = 0});  // /s1/f1: the highest frequency at a rate of 1 is 0
  EXPECT_EQ(ullIncrement, 0u);
}

TEST(Values, QuarterRateSineRepeatsZeroPeakThreeAndNegativePeak) {
  // Four quarter turns wrap the phase to exactly 0, so the cycle repeats bit for bit. The 3 at the
  // half turn is part of the defined output: it matches an angle about 1.4e-9 short of pi, where
  // an exact sine would give 0.
  const std::vector<LONG> expected = {0, 2147483647, 3, -2147483647, 0, 2147483647, 3, -2147483647};
  EXPECT_EQ(Values(TONE{.ulFrequency = 48000}, 8), expected);
  EXPECT_EQ(Values(TONE{.ulFrequency = 48000, .bWaveform = 1}, 8), expected);
}

TEST(Values, SquareStartsLowThenAlternatesAtFullScale) {
  // The square is low at phase 0 and in the upper half of the cycle. At 95999 Hz a frame moves
  // just under half a turn, so frames 1 and 3 land in the lower half and frame 2 just short of a
  // full turn.
  const std::vector<LONG> expected = {-2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647};
  EXPECT_EQ(Values(TONE{.ulFrequency = 95999, .bWaveform = kWaveSquare}, 4), expected);
  // At a low frequency the first frame is low and the next one is high.
  const std::vector<LONG> slow = Values(TONE{.ulFrequency = 1, .bWaveform = kWaveSquare}, 3);
  EXPECT_EQ(slow[0], -2147483647 - 1);
  EXPECT_EQ(slow[1], 2147483647);
  EXPECT_EQ(slow[2], 2147483647);
}

TEST(Values, ZeroHertzGivesConstants) {
  // With no increment the start value is held. The triangle and the sawtooth hold 0, so they do
  // not start at phase 0, where both are at their minimum. The square's -2147483648 is scaled by
  // amplitude / 2147483647 and rounded: at 6 dB that is -1076291388.501, so one step beyond the
  // amplitude, and at 192 dB just past -1, so -1.
  const struct { TONE tone; LONG value; } cases[] = {
      {TONE{.ulFrequency = 0}, 0},
      {TONE{.ulFrequency = 0, .bWaveform = kWaveTriangle}, 0},
      {TONE{.ulFrequency = 0, .bWaveform = kWaveSawtooth}, 0},
      {TONE{.ulFrequency = 0, .bWaveform = kWaveSquare}, -2147483647 - 1},
      {TONE{.ulFrequency = 0, .bWaveform = kWaveSquare, .bAttenuation = 6}, -1076291389},
      {TONE{.ulFrequency = 0, .bWaveform = kWaveSquare, .bAttenuation = 192}, -1},
  };
  for (const auto& c : cases) {
    for (LONG value : Values(c.tone, 5)) EXPECT_EQ(value, c.value) << ToneText(c.tone);
  }
}

TEST(Values, At192DecibelsTheSineTakesOnlyMinusOneZeroAndOne) {
  // The amplitude is 1 here, so a sine beyond one half either way rounds to 1 or -1 and the rest
  // to 0. The 20000 frames cover about 104 cycles, enough to meet all three.
  const std::vector<LONG> values = Values(TONE{.ulFrequency = 997, .bAttenuation = 192}, 20000);
  const std::set<LONG> distinct(values.begin(), values.end());
  EXPECT_EQ(distinct, (std::set<LONG>{-1, 0, 1}));
}

TEST(Values, TriangleAndSawtoothStartAtZeroRisingAndSpanFullScale) {
  Configure(TONE{.bWaveform = kWaveTriangle});
  // The triangle doubles the phase into t, inverts t in the falling half, then flips the top bit
  // to make it signed: 0x40000000 gives t = 0x80000000, which becomes 0.
  EXPECT_EQ(ValueAtPhaseWord(0x40000000), 0);
  EXPECT_EQ(ValueAtPhaseWord(0x00000000), -2147483647 - 1);
  EXPECT_EQ(ValueAtPhaseWord(0x7FFFFFFF), 2147483646);  // t = 0xFFFFFFFE
  EXPECT_EQ(ValueAtPhaseWord(0x80000000), 2147483647);  // NOT t of 0
  EXPECT_EQ(ValueAtPhaseWord(0xC0000000), -1);  // falling: NOT 0x80000000
  // With that bit set t is 0xFFFFFFFF instead of 0xFFFFFFFE, so the rising half also reaches the
  // full positive peak.
  ullPhase = 0x7FFFFFFF80000000ULL;  // the bit below the phase word is shifted in
  NextValue();
  EXPECT_EQ(lSample, 2147483647);

  Configure(TONE{.bWaveform = kWaveSawtooth});
  // The sawtooth is the phase word itself with its top bit flipped, so it crosses 0 at half a
  // turn.
  EXPECT_EQ(ValueAtPhaseWord(0x80000000), 0);
  EXPECT_EQ(ValueAtPhaseWord(0xFFFFFFFF), 2147483647);
  EXPECT_EQ(ValueAtPhaseWord(0x00000000), -2147483647 - 1);
  EXPECT_EQ(ValueAtPhaseWord(0x80000001), 1);

  // The square is left out because it starts at its minimum. At 1000 Hz the sine peaks only at
  // frame 48, so the first three frames must rise strictly.
  for (const BYTE bWaveform : {kWaveTriangle, kWaveSawtooth, kWaveSine}) {
    const std::vector<LONG> values = Values({.bWaveform = bWaveform}, 3);
    EXPECT_EQ(values[0], 0) << int(bWaveform);
    EXPECT_GT(values[1], 0) << int(bWaveform);
    EXPECT_GT(values[2], values[1]) << int(bWaveform);
  }
}

// Phase words where a double-precision computation gives another sample than
// the extended one; a regression to double precision fails here.
TEST(Values, ExtendedPrecisionDecidesTheRoundingOfRarePhaseWords) {
  Configure(TONE{});
  EXPECT_EQ(ValueAtPhaseWord(0x05E632F5), 309845741);  // double gives 309845740
  EXPECT_EQ(ValueAtPhaseWord(0x06043908), 315961275);  // double gives 315961276
  EXPECT_EQ(ValueAtPhaseWord(0x0973DD40), 493762189);  // double gives 493762190
}

TEST(Values, PhaseCarriesOnWithoutReset) {
  // The 300 frames cover nearly seven cycles, so the comparison runs across several wraps of the
  // phase.
  const std::vector<LONG> whole = Values(TONE{.ulRate = 44100, .ulFrequency = 997}, 300);
  Configure(TONE{.ulRate = 44100, .ulFrequency = 997});
  for (int i = 0; i < 300; ++i) {
    NextValue();
    ASSERT_EQ(lSample, whole[i]) << "frame " << i;
    Advance();
  }
  // The phase wraps modulo 2^64 and carries on.
  Configure(TONE{.ulRate = 3, .ulFrequency = 0});  // /f1/s3, kept below half the rate
  ullPhase = ~0ULL;
  Advance();
  EXPECT_EQ(ullPhase, ullIncrement - 1);
}

}  // namespace
