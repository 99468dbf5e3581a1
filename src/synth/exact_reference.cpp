// SPDX-License-Identifier: MIT
#include "synth/exact_reference.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Why these are the exact bits, step by step (32-bit limbs and 64-bit
// products only, so that every target, 32-bit ARM included, runs the same code):
// - pi rounded to 64 bits is 0xC90FDAA22168C235 * 2^-62 (rounded up);
// - pi * s is a 96-bit integer product, rounded to 64 bits, ties to even;
// - the quotient by K = 2^31 - 1 is a long division of the mantissa shifted
//   up by 64 bits: its quotient has at least 97 bits, and the remainder, 0 or
//   not, decides a tie (sticky bit), so the rounding is the correct one;
// - the sine of that angle t (t exact, 0 < t < 3.2) is computed in fixed
//   point with 224 fraction bits (U = 2^-224) and rounded to 64 bits below;
// - the product with the peak is a 95-bit integer product, rounded to 64
//   bits, and that number rounded to a whole one, ties to even;
// - a ramp v / K is the same long division (v shifted up by 96 bits), and its
//   sample the same product.
//
// The sine: t is reduced to r in [0, pi/4] (sin t, cos(pi/2 - t), cos(t - pi/2),
// sin(pi - t) or -sin(t - pi)), pi, pi/2 and pi/4 rounded to the nearest U: r is off
// by at most U. With z = r * r (off by at most 2 r U + U < 2.6U) the Taylor
// series are summed by Horner's rule, sin to degree 47 and cos to 48, their
// coefficients 1/j! truncated by repeated division (within 2U each); the
// first terms left off, (pi/4)^49/49! and (pi/4)^50/50!, are below 0.34U.
// Each step p = 1/j! - z * p adds at most 2U + U + 2.6U and takes the error
// before it times z <= 0.62, so the sums are within 5.6U / 0.38 < 15U; the
// final product with r adds U and r's error, keeping the sine within 15U.
// The sine rounded to 64 bits is then certain when its fixed-point value lies
// more than that from a rounding boundary (halfway between two 64-bit
// numbers); near a power of two both neighbouring binades round it the same.
// This is checked at run time with a bound of 32U. The smallest sine here,
// near t = pi, is about 2^-64, whose 64-bit unit is 2^96 U: the check can only
// fail for a sine within 2^-91 units of a boundary, and over every phase word
// the nearest is more than 2^-33 units away (0x33CC635B); the verifier goes
// through all 2^32 words, so the check never fails. Were it ever to, the
// program stops rather than make up a sample.

namespace {

constexpr int kLimbs = 8;  // 32 integer bits and 224 fraction bits
constexpr int kFractionBits = 224;
using FIXED = std::array<std::uint32_t, kLimbs>;  // least significant limb first

constexpr FIXED kPi = {0x082EFA99, 0x299F31D0, 0xA4093822, 0x03707344,
                       0x13198A2E, 0x85A308D3, 0x243F6A88, 0x00000003};
constexpr FIXED kHalfPi = {0x04177D4C, 0x14CF98E8, 0x52049C11, 0x01B839A2,
                           0x898CC517, 0x42D18469, 0x921FB544, 0x00000001};
constexpr FIXED kQuarterPi = {0x020BBEA6, 0x8A67CC74, 0x29024E08, 0x80DC1CD1,
                              0xC4C6628B, 0x2168C234, 0xC90FDAA2, 0x00000000};
constexpr std::uint64_t kPiMantissa = 0xC90FDAA22168C235;  // pi = this * 2^-62
constexpr std::uint32_t kFullScale = 2147483647;
constexpr int kHighestDegree = 48;
constexpr std::uint32_t kErrorBound = 32;  // in units of 2^-224

constexpr bool Less(const FIXED& a, const FIXED& b) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (a[i] != b[i]) return a[i] < b[i];
  }
  return false;
}

// a - b for a >= b.
constexpr FIXED Minus(const FIXED& a, const FIXED& b) {
  FIXED d{};
  std::uint64_t borrow = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t x = std::uint64_t{a[i]} - b[i] - borrow;
    d[i] = static_cast<std::uint32_t>(x);
    borrow = (x >> 32) & 1;
  }
  return d;
}

// a * b truncated to U; both below 2 here.
FIXED Times(const FIXED& a, const FIXED& b) {
  std::uint32_t product[2 * kLimbs] = {};
  for (int i = 0; i < kLimbs; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kLimbs; ++j) {
      const std::uint64_t x = std::uint64_t{a[i]} * b[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(x);
      carry = x >> 32;
    }
    product[i + kLimbs] = static_cast<std::uint32_t>(carry);
  }
  FIXED p{};
  for (int i = 0; i < kLimbs; ++i) p[i] = product[i + kFractionBits / 32];
  return p;
}

// 1/j! for j = 0 to 48, each truncated division within 2U.
constexpr std::array<FIXED, kHighestDegree + 1> kInverseFactorials = [] {
  std::array<FIXED, kHighestDegree + 1> d{};
  d[0][kLimbs - 1] = 1;
  for (int j = 1; j <= kHighestDegree; ++j) {
    std::uint64_t remainder = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const std::uint64_t x = (remainder << 32) | d[j - 1][i];
      d[j][i] = static_cast<std::uint32_t>(x / j);
      remainder = x % j;
    }
  }
  return d;
}();

// sin r (bSine) or cos r, r in [0, pi/4], by Horner's rule over r * r.
FIXED Series(const FIXED& r, bool bSine) {
  const FIXED z = Times(r, r);
  int j = bSine ? kHighestDegree - 1 : kHighestDegree;
  FIXED p = kInverseFactorials[j];
  for (j -= 2; j >= 0; j -= 2) p = Minus(kInverseFactorials[j], Times(z, p));
  return bSine ? Times(r, p) : p;
}

// m * a as three limbs, exactly.
void MultiplyBy32(std::uint64_t m, std::uint32_t a, std::uint32_t* plProduct) {
  const std::uint64_t low = (m & 0xFFFFFFFF) * a;
  const std::uint64_t high = (m >> 32) * a + (low >> 32);
  plProduct[0] = static_cast<std::uint32_t>(low);
  plProduct[1] = static_cast<std::uint32_t>(high);
  plProduct[2] = static_cast<std::uint32_t>(high >> 32);
}

// Position of the highest set bit of a little-endian limb array, -1 for 0.
int TopBit(const std::uint32_t* pl, int cLimbs) {
  for (int i = cLimbs - 1; i >= 0; --i) {
    if (pl[i] != 0) return 32 * i + 31 - __builtin_clz(pl[i]);
  }
  return -1;
}

bool BitAt(const std::uint32_t* pl, int cLimbs, int iBit) {
  return iBit / 32 < cLimbs && ((pl[iBit / 32] >> (iBit % 32)) & 1) != 0;
}

bool AnyBitBelow(const std::uint32_t* pl, int iBit) {
  for (int i = 0; i < iBit / 32; ++i) {
    if (pl[i] != 0) return true;
  }
  return (pl[iBit / 32] & ((std::uint32_t{1} << (iBit % 32)) - 1)) != 0;
}

// Bits iLow to iLow + 63 (iLow >= 0).
std::uint64_t Bits64(const std::uint32_t* pl, int cLimbs, int iLow) {
  const auto limb = [&](int i) -> std::uint64_t { return i < cLimbs ? pl[i] : 0; };
  const int w = iLow / 32;
  const int b = iLow % 32;
  std::uint64_t bits = (limb(w) >> b) | (limb(w + 1) << (32 - b));
  if (b != 0) bits |= limb(w + 2) << (64 - b);
  return bits;
}

// The integer held in the limbs (plus less than one unit when bSticky), times
// 2^iExponent, rounded to 64 bits, ties to even. The integer has at least 64
// bits.
ROUNDED64 RoundTo64(const std::uint32_t* pl, int cLimbs, bool bSticky, int iExponent) {
  const int iLow = TopBit(pl, cLimbs) - 63;
  std::uint64_t m = Bits64(pl, cLimbs, iLow);
  int e = iExponent + iLow;
  if (iLow > 0 && BitAt(pl, cLimbs, iLow - 1) &&
      (bSticky || AnyBitBelow(pl, iLow - 1) || (m & 1) != 0)) {
    if (++m == 0) {
      m = std::uint64_t{1} << 63;
      ++e;
    }
  }
  return {false, e, m};
}

// m * 2^e / K rounded to 64 bits: m shifted up by 64 bits and divided, the
// remainder kept as sticky bit.
ROUNDED64 DividedByFullScale(std::uint64_t m, int e) {
  const std::uint32_t dividend[4] = {0, 0, static_cast<std::uint32_t>(m),
                                     static_cast<std::uint32_t>(m >> 32)};
  std::uint32_t quotient[4];
  std::uint64_t remainder = 0;
  for (int i = 3; i >= 0; --i) {
    const std::uint64_t x = (remainder << 32) | dividend[i];
    quotient[i] = static_cast<std::uint32_t>(x / kFullScale);
    remainder = x % kFullScale;
  }
  return RoundTo64(quotient, 4, remainder != 0, e - 64);
}

// The fixed-point sine rounded to 64 bits, when its error bound decides it.
ROUNDED64 RoundSine(const FIXED& sine, bool bNegative, ULONG ulWord) {
  const int iLow = TopBit(sine.data(), kLimbs) - 63;  // 96 or more for every sine here
  FIXED below = sine;  // the bits under the 64 kept
  for (int i = 0; i < kLimbs; ++i) {
    if (32 * i >= iLow) {
      below[i] = 0;
    } else if (32 * i + 32 > iLow) {
      below[i] &= (std::uint32_t{1} << (iLow - 32 * i)) - 1;
    }
  }
  FIXED half{};
  half[(iLow - 1) / 32] = std::uint32_t{1} << ((iLow - 1) % 32);
  FIXED bound{};
  bound[0] = kErrorBound;
  const bool bAbove = Less(half, below);
  const FIXED distance = bAbove ? Minus(below, half) : Minus(half, below);
  if (!Less(bound, distance)) {
    std::fprintf(stderr, "tonegen: the sine of phase word %08lX is not decided\n",
                 static_cast<unsigned long>(ulWord));
    std::abort();
  }
  std::uint64_t m = Bits64(sine.data(), kLimbs, iLow);
  int e = iLow - kFractionBits;
  if (bAbove && ++m == 0) {
    m = std::uint64_t{1} << 63;
    ++e;
  }
  return {bNegative, e, m};
}

}  // namespace

ROUNDED64 ExactSine(ULONG ulWord) {
  if (ulWord == 0) return {false, 0, 0};
  bool bNegative = (ulWord >> 31) != 0;
  const std::uint32_t s = bNegative ? 0u - ulWord : ulWord;  // 2^31 for 0x80000000

  std::uint32_t product[3];
  MultiplyBy32(kPiMantissa, s, product);
  const ROUNDED64 piTimesS = RoundTo64(product, 3, false, -62);

  const ROUNDED64 angle = DividedByFullScale(piTimesS.ullMantissa, piTimesS.iExponent);

  // The angle in fixed point: its exponent lies between -93 and -62.
  FIXED t{};
  const int iShift = angle.iExponent + kFractionBits;
  for (int i = 0; i < 64; i += 32) {
    const std::uint64_t part = (angle.ullMantissa >> i) & 0xFFFFFFFF;
    const int iBit = iShift + i;
    t[iBit / 32] |= static_cast<std::uint32_t>(part << (iBit % 32));
    if (iBit % 32 != 0) t[iBit / 32 + 1] |= static_cast<std::uint32_t>(part >> (32 - iBit % 32));
  }

  FIXED sine;
  if (Less(kPi, t)) {
    bNegative = !bNegative;
    sine = Series(Minus(t, kPi), true);
  } else if (!Less(kQuarterPi, t)) {
    sine = Series(t, true);
  } else if (!Less(kHalfPi, t)) {
    sine = Series(Minus(kHalfPi, t), false);
  } else if (Less(Minus(t, kHalfPi), kQuarterPi)) {
    sine = Series(Minus(t, kHalfPi), false);
  } else {
    sine = Series(Minus(kPi, t), true);
  }
  return RoundSine(sine, bNegative, ulWord);
}

ROUNDED64 ExactRatio(LONG v) {
  if (v == 0) return {false, 0, 0};
  const std::uint32_t u = v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  ROUNDED64 ratio = DividedByFullScale(std::uint64_t{u} << 32, -32);
  ratio.bNegative = v < 0;
  return ratio;
}

LONG ExactSample(const ROUNDED64& step, LONG lPeak) {
  if (step.ullMantissa == 0 || lPeak == 0) return 0;
  const bool bNegative = step.bNegative != (lPeak < 0);
  const std::uint32_t a = lPeak < 0 ? 0u - static_cast<std::uint32_t>(lPeak)
                                    : static_cast<std::uint32_t>(lPeak);
  std::uint32_t product[3];
  MultiplyBy32(step.ullMantissa, a, product);
  const ROUNDED64 value = RoundTo64(product, 3, false, step.iExponent);
  // value = m * 2^-shift with shift >= 32, as the product is at most 2^31.
  const int iShift = -value.iExponent;
  std::uint64_t n = 0;
  if (iShift < 64) {
    n = value.ullMantissa >> iShift;
    const std::uint64_t rest = value.ullMantissa & ((std::uint64_t{1} << iShift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (iShift - 1);
    if (rest > half || (rest == half && (n & 1) != 0)) ++n;
  } else if (iShift == 64) {
    n = value.ullMantissa > (std::uint64_t{1} << 63) ? 1 : 0;  // in [1/2, 1): 1/2 rounds to 0
  }
  // 2^31, from the lowest ramp at full scale, wraps as the C library's does.
  const std::int64_t llSample = bNegative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
  return static_cast<LONG>(llSample);
}
