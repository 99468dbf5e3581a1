// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>

#include "synth/exact_reference.h"
#include "synth/oscillator.h"

namespace {

// The 64-bit sines of the phase words where getting it exactly right decides
// a sample, and the samples, as an independent multiple-precision computation
// of the definition gives them: the exact ties at 5 and 3 dB (rounded to
// even), the words whose sine lies nearest a 64-bit rounding boundary
// (0x33CC635B) and where x87's C library is furthest off (0x7D73D065), those
// where plain double precision rounds the sample the other way, and the ends
// of the cycle.
TEST(ExactReference, SineAndSampleOfTheDecidingPhaseWords) {
  const struct {
    ULONG ulWord;
    LONG lPeak;
    bool bNegative;
    int iExponent;
    ULONGLONG ullMantissa;
    LONG lSample;
  } cases[] = {
      {0xABFF251C, 1207618800, true, -64, 0xE1C30F29D56FD2EAULL, -1064978028},  // ties
      {0x2BFF251B, 1207618800, false, -64, 0xE1C30F29D56FD2EAULL, 1064978028},
      {0xD400DAE5, 1207618800, true, -64, 0xE1C30F29D56FD2EAULL, -1064978028},
      {0x5400DAE4, 1207618800, false, -64, 0xE1C30F29D56FD2EAULL, 1064978028},
      {0x6D04E44A, 1520301995, false, -65, 0xE5FC8AA9BCF1044CULL, 682908048},
      {0x92FB1BB6, 1520301995, true, -65, 0xE5FC8AA9BCF1044CULL, -682908048},
      {0x12FB1BB5, 1520301995, false, -65, 0xE5FC8AA9BCF1044AULL, 682908048},  // no tie
      {0x33CC635B, 2147483647, false, -64, 0xF49B238E6FB38379ULL, 2051903942},
      {0x7D73D065, 2147483647, false, -68, 0xFFF22AE0DDA1EDCBULL, 134189399},
      {0x05E632F5, 2147483647, false, -66, 0x93BEF765277DEF4FULL, 309845741},
      {0x06043908, 2147483647, false, -66, 0x96A97DDD2D52F73AULL, 315961275},
      {0x0973DD40, 2147483647, false, -66, 0xEB71B46DD6E36384ULL, 493762189},
      {0x80000000, 2147483647, false, -93, 0xC90FDAA39D9CCEB5ULL, 3},
      {0x7FFFFFFF, 2147483647, true, -128, 0xECE675D1FC8F8CBBULL, 0},
      {0x00000001, 1, false, -93, 0xC90FDAA3B3887777ULL, 0},
  };
  for (const auto& c : cases) {
    const ROUNDED64 sine = ExactSine(c.ulWord);
    EXPECT_EQ(sine.bNegative, c.bNegative) << std::hex << c.ulWord;
    EXPECT_EQ(sine.iExponent, c.iExponent) << std::hex << c.ulWord;
    EXPECT_EQ(sine.ullMantissa, c.ullMantissa) << std::hex << c.ulWord;
    EXPECT_EQ(ExactSample(sine, c.lPeak), c.lSample) << std::hex << c.ulWord;
    // And the reference this target uses, x87 or not.
    EXPECT_EQ(ReferenceValue(0, static_cast<ULONGLONG>(c.ulWord) << 32, c.lPeak), c.lSample)
        << std::hex << c.ulWord;
  }
  EXPECT_EQ(ExactSine(0).ullMantissa, 0u);
  EXPECT_EQ(ExactSample(ExactSine(0), 2147483647), 0);
}

// The ramps' quotient and sample at the ends of the range and at ties of the
// last step, against numbers worked out by hand.
TEST(ExactReference, RampQuotientAndSample) {
  // -2^31 / K = -(1 + 2^-31 + 2^-62 + 2^-93 + ...), rounded to 64 bits; its
  // product with K, -(2^31 - 2^-62), rounds to -2^31.
  const ROUNDED64 lowest = ExactRatio(-2147483647 - 1);
  EXPECT_TRUE(lowest.bNegative);
  EXPECT_EQ(lowest.iExponent, -63);
  EXPECT_EQ(lowest.ullMantissa, 0x8000000100000002ULL);
  EXPECT_EQ(ExactSample(lowest, 2147483647), -2147483647 - 1);
  const ROUNDED64 highest = ExactRatio(2147483647);
  EXPECT_EQ(highest.iExponent, -63);
  EXPECT_EQ(highest.ullMantissa, 1ULL << 63);  // exactly 1
  EXPECT_EQ(ExactSample(highest, 1076291388), 1076291388);
  EXPECT_EQ(ExactRatio(0).ullMantissa, 0u);
  // 1/2, 3/2 and 5/2 round to even: 0, 2, 2; a hair above 1/2 to 1.
  const ROUNDED64 half = {false, -64, 1ULL << 63};
  EXPECT_EQ(ExactSample(half, 1), 0);
  EXPECT_EQ(ExactSample(half, 3), 2);
  EXPECT_EQ(ExactSample(half, 5), 2);
  EXPECT_EQ(ExactSample({true, -64, 1ULL << 63}, 3), -2);
  EXPECT_EQ(ExactSample({false, -64, (1ULL << 63) + 1}, 1), 1);
  // A product whose rounding to 64 bits makes the tie: 3 * 0xAAAAAAAAAAAAAAAB
  // * 2^-66 is 1/2 + 2^-66, which rounds to 1/2 and then to 0, not 1.
  EXPECT_EQ(ExactSample({false, -66, 0xAAAAAAAAAAAAAAABULL}, 3), 0);
}

#if TONEGEN_X87_REFERENCE
// Against the x87 unit, which shares no code with it: the angle and the sine
// over a spread of phase words (where x87's C library is not off), and the
// last step for random sines and levels, ties included.
TEST(ExactReference, AgreesWithX87) {
  std::mt19937_64 random(20261222);
  int cSineDifferences = 0;
  for (int i = 0; i < 20000; ++i) {
    const ULONG ulWord = static_cast<ULONG>(random());
    const ROUNDED64 exact = ExactSine(ulWord);
    const ROUNDED64 x87 = ReferenceSine(ulWord);
    // The C library misses the correctly rounded sine on under 2% of words,
    // by a unit or so.
    if (exact.ullMantissa != x87.ullMantissa || exact.iExponent != x87.iExponent) {
      ++cSineDifferences;
      EXPECT_LE(exact.ullMantissa - x87.ullMantissa + 2, 4u) << std::hex << ulWord;
    }
    EXPECT_EQ(exact.bNegative, x87.bNegative) << std::hex << ulWord;
    for (LONG lPeak : {2147483647, 1207618800, 1520301995, 3819, 2, 1}) {
      ASSERT_EQ(ExactSample(x87, lPeak), ReferenceSample(x87, lPeak)) << std::hex << ulWord;
    }
  }
  EXPECT_LT(cSineDifferences, 500);
  for (int i = 0; i < 200000; ++i) {
    // Mantissas with few low bits set make ties of both roundings likely.
    const ULONGLONG ullMantissa = (random() | (1ULL << 63)) & ~((1ULL << (random() % 64)) - 1);
    const ROUNDED64 step = {(random() & 1) != 0, -64 - static_cast<int>(random() % 40), ullMantissa};
    const LONG lPeak = static_cast<LONG>(random() % 2147483647) >> (random() % 31);
    ASSERT_EQ(ExactSample(step, lPeak), ReferenceSample(step, lPeak))
        << std::hex << ullMantissa << " " << step.iExponent << " " << lPeak;
  }
  for (LONG v : {-2147483647 - 1, -2147483647, -1, 1, 2, 3, 1073741823, 2147483646, 2147483647}) {
    const ROUNDED64 exact = ExactRatio(v);
    const ROUNDED64 x87 = ReferenceRamp(v);
    EXPECT_EQ(exact.ullMantissa, x87.ullMantissa) << v;
    EXPECT_EQ(exact.iExponent, x87.iExponent) << v;
    EXPECT_EQ(exact.bNegative, x87.bNegative) << v;
  }
}
#endif

}  // namespace
