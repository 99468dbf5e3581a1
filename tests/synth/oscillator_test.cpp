// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "control/options.h"
#include "records/settings.h"
#include "synth/oscillator.h"

namespace {

// Checks the oscillator by comparing exact integer samples, levels and phase increments with
// expected numbers. Each test writes option text into the global settings, lets the set-up derive
// level, increment and starting phase from them, then steps through frames or places the phase by
// hand. Settings, phase and last sample are globals shared by the tests, so a test must configure
// before it reads a value. Within a frame the value is computed first and the phase moved
// afterwards.
void Configure(const char* pszArguments) {
  // Clears what an earlier test set; options absent from the new text would otherwise keep their
  // old values.
  Settings = SETTINGS{};
  ParseOptions(pszArguments);
  SetUpOscillator();
}

std::vector<LONG> Values(const char* pszArguments, int count) {
  Configure(pszArguments);
  std::vector<LONG> values;
  for (int i = 0; i < count; ++i) {
    // The sample is taken before the phase moves, so element 0 belongs to the starting phase.
    NextValue();
    values.push_back(lSample);
    Advance();
  }
  return values;
}

// Sets the upper 32 phase bits and clears the lower ones, without advancing. Waveform and level
// stay as last configured.
LONG ValueAtPhaseWord(ULONG ulWord) {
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
    Configure(("/v" + std::to_string(entry.a)).c_str());
    EXPECT_EQ(lAmplitude, entry.amplitude) << "attenuation " << entry.a;
  }
  // From 184 dB on the ideal level is below 1.5 (about 1.35 at 184), so it stays at 1 and never
  // reaches silence.
  for (int a = 184; a <= 192; ++a) {
    Configure(("/v" + std::to_string(a)).c_str());
    EXPECT_EQ(lAmplitude, 1) << "attenuation " << a;
  }
}

// Square-and-multiply rounds differently from 10^(-a/20), but never by more
// than one step, and the level only falls as the attenuation grows.
TEST(Amplitude, EveryAttenuationFollowsTheDecibelCurve) {
  LONG previous = 2147483647;
  for (int a = 0; a <= 192; ++a) {
    Configure(("/v" + std::to_string(a)).c_str());
    const long double ideal = std::pow(10.0L, -a / 20.0L) * 2147483647.0L;
    EXPECT_LE(std::fabs(lAmplitude - ideal), 1.0L) << "attenuation " << a;
    EXPECT_LE(lAmplitude, previous) << "attenuation " << a;
    EXPECT_GE(lAmplitude, 1);
    previous = lAmplitude;
  }
}

TEST(Increment, IsFrequencyTimesTwoToThe64OverTheRate) {
  Configure("/s192000/f48000");
  // A quarter of the rate is a quarter turn per frame: 2^64 / 4 = 2^62.
  EXPECT_EQ(ullIncrement, 1ULL << 62);
  Configure("/s48000/f1000");
  // floor(1000 * 2^64 / 48000) = floor(2^64 / 48)
  EXPECT_EQ(ullIncrement, 0x0555555555555555ULL);
  Configure("/s44100/f22049");
  EXPECT_EQ(ullIncrement, 0x7FFE8390738AE0E8ULL);  // floor(22049 * 2^64 / 44100)
  Configure("/s1/f1");
  // A whole turn per frame is 2^64, which leaves 0 in 64 bits.
  EXPECT_EQ(ullIncrement, 0u);
}

TEST(Values, QuarterRateSineRepeatsZeroPeakThreeAndNegativePeak) {
  const std::vector<LONG> expected = {0, 2147483647, 3, -2147483647, 0, 2147483647, 3, -2147483647};
  EXPECT_EQ(Values("/s192000/f48000", 8), expected);
  EXPECT_EQ(Values("/s192000/f48000/w1", 8), expected);
}

TEST(Values, SquareStartsLowThenAlternatesAtFullScale) {
  // Each step is just under half a turn: phase 0 is low, just under 1/2 high, just under 1 low,
  // then high again.
  const std::vector<LONG> expected = {-2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647};
  EXPECT_EQ(Values("/w2/s192000/f95999", 4), expected);
  // At a low frequency the first frame is low and the next one is high.
  const std::vector<LONG> slow = Values("/w2/f1", 3);
  EXPECT_EQ(slow[0], -2147483647 - 1);
  EXPECT_EQ(slow[1], 2147483647);
  EXPECT_EQ(slow[2], 2147483647);
}

TEST(Values, ZeroHertzGivesConstants) {
  const struct { const char* args; LONG value; } cases[] = {
      {"/f0", 0}, {"/f0/w3", 0}, {"/f0/w4", 0},
      {"/f0/w2", -2147483647 - 1}, {"/f0/w2/v6", -1076291389}, {"/f0/w2/v192", -1},
  };
  for (const auto& c : cases) {
    for (LONG value : Values(c.args, 5)) EXPECT_EQ(value, c.value) << c.args;
  }
}

TEST(Values, At192DecibelsTheSineTakesOnlyMinusOneZeroAndOne) {
  const std::vector<LONG> values = Values("/v192/f997", 20000);
  const std::set<LONG> distinct(values.begin(), values.end());
  EXPECT_EQ(distinct, (std::set<LONG>{-1, 0, 1}));
}

TEST(Values, TriangleAndSawtoothStartAtZeroRisingAndSpanFullScale) {
  Configure("/w3");
  // The rising zero lies a quarter turn in, not at phase 0, so a triangle that begins at 0 must
  // start there.
  EXPECT_EQ(ValueAtPhaseWord(0x40000000), 0);
  EXPECT_EQ(ValueAtPhaseWord(0x00000000), -2147483647 - 1);
  EXPECT_EQ(ValueAtPhaseWord(0x7FFFFFFF), 2147483646);  // t = 0xFFFFFFFE
  EXPECT_EQ(ValueAtPhaseWord(0x80000000), 2147483647);  // NOT t of 0
  EXPECT_EQ(ValueAtPhaseWord(0xC0000000), -1);  // falling: NOT 0x80000000
  // Set directly because ValueAtPhaseWord clears this bit. Doubling the phase gives t =
  // 0xFFFFFFFF, one above the case of 0xFFFFFFFE.
  ullPhase = 0x7FFFFFFF80000000ULL;  // the bit below the phase word is shifted in
  NextValue();
  EXPECT_EQ(lSample, 2147483647);

  Configure("/w4");
  EXPECT_EQ(ValueAtPhaseWord(0x80000000), 0);
  EXPECT_EQ(ValueAtPhaseWord(0xFFFFFFFF), 2147483647);
  EXPECT_EQ(ValueAtPhaseWord(0x00000000), -2147483647 - 1);
  EXPECT_EQ(ValueAtPhaseWord(0x80000001), 1);

  for (const char* args : {"/w3", "/w4", "/w0"}) {
    const std::vector<LONG> values = Values(args, 3);
    EXPECT_EQ(values[0], 0) << args;
    EXPECT_GT(values[1], 0) << args;
    EXPECT_GT(values[2], values[1]) << args;
  }
}

// Phase words where a double-precision computation gives another sample than
// the extended one; a regression to double precision fails here.
TEST(Values, ExtendedPrecisionDecidesTheRoundingOfRarePhaseWords) {
  // No options: the defaults give a full-scale sine.
  Configure("");
  EXPECT_EQ(ValueAtPhaseWord(0x05E632F5), 309845741);  // double gives 309845740
  EXPECT_EQ(ValueAtPhaseWord(0x06043908), 315961275);  // double gives 315961276
  EXPECT_EQ(ValueAtPhaseWord(0x0973DD40), 493762189);  // double gives 493762190
}

TEST(Values, PhaseCarriesOnWithoutReset) {
  const std::vector<LONG> whole = Values("/f997/s44100", 300);
  Configure("/f997/s44100");
  for (int i = 0; i < 300; ++i) {
    NextValue();
    ASSERT_EQ(lSample, whole[i]) << "frame " << i;
    Advance();
  }
  // The phase wraps modulo 2^64 and carries on.
  Configure("/f1/s3");
  ullPhase = ~0ULL;
  Advance();
  // Adding the increment to 2^64 - 1 wraps to one less than the increment.
  EXPECT_EQ(ullPhase, ullIncrement - 1);
}

}  // namespace
