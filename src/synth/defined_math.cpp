// SPDX-License-Identifier: MIT
#include "synth/defined_math.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace {

// (-1)^k (pi/2)^(2k+1) / (2k+1)!, k = 0 to 9, each the nearest double.
constexpr double kSine[] = {
    0x1.921fb54442d18p+0,  -0x1.4abbce625be53p-1, 0x1.466bc6775aae2p-4,  -0x1.32d2cce62bd86p-8,
    0x1.50783487ee782p-13, -0x1.e3074fde8871fp-19, 0x1.e8f434d018d63p-25, -0x1.6fadb9f155744p-31,
    0x1.aaec32af93359p-38, -0x1.8a404211f9547p-45};
// (-1)^k (pi/2)^(2k) / (2k)!, k = 0 to 9.
constexpr double kCosine[] = {
    0x1.0000000000000p+0,  -0x1.3bd3cc9be45dep+0, 0x1.03c1f081b5ac4p-2,  -0x1.55d3c7e3cbffap-6,
    0x1.e1f506891babbp-11, -0x1.a6d1f2a204a8cp-16, 0x1.f9d38a3763cc3p-22, -0x1.b6e24f44b128fp-28,
    0x1.20c62c2f2d7f5p-34, -0x1.2a0c591af8314p-41};
// 1 / k!, k = 0 to 13.
constexpr double kExp[] = {
    0x1.0000000000000p+0,  0x1.0000000000000p+0,  0x1.0000000000000p-1,  0x1.5555555555555p-3,
    0x1.5555555555555p-5,  0x1.1111111111111p-7,  0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13,
    0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19, 0x1.27e4fb7789f5cp-22, 0x1.ae64567f544e4p-26,
    0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33};
constexpr double kLog2E = 0x1.71547652b82fep+0;
constexpr double kLn2High = 0x1.62e4200000000p-1;  // 32 zero bits below: k * this is exact
constexpr double kLn2Low = 0x1.fdf473de6af28p-22;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
constexpr double kDecibelDown = 0x1.ff692f4303d67p-1;  // 10^(-1/2000)
constexpr double kDecibelUp = 0x1.004b7e9b5ce5dp+0;    // 10^(1/2000)

template <int N>
double Horner(const double (&c)[N], double z) {
  double p = c[N - 1];
  for (int k = N - 2; k >= 0; --k) p = p * z + c[k];
  return p;
}

// x in quarter turns, from the top 53 bits of the reflected phase (exact),
// and the sign bit of the value. Without a branch, so that a group of them
// runs as vectors: in odd quadrants the rest r becomes 2^62 - r, as
// (r XOR m) - m + 2^62 with m all ones; the value is negative in the second
// half, whose phases have the top bit.
struct QUARTER {
  double x;
  ULONGLONG ullSign;
};

[[gnu::always_inline]] inline QUARTER Quarter(ULONGLONG ullPhase) {
  constexpr ULONGLONG kQuarterTurn = 1ULL << 62;
  const ULONGLONG ullOdd = 0 - ((ullPhase >> 62) & 1);
  const ULONGLONG ullIn =
      (((ullPhase & (kQuarterTurn - 1)) ^ ullOdd) - ullOdd) + (ullOdd & kQuarterTurn);
  // Below 2^53 + 1: exact.
  return {DoubleOf(ullIn >> 9) * 0x1p-53,
          ullPhase & (1ULL << 63)};
}

// s negated where the sign bit is set: the same bits as -s.
double WithSign(double s, ULONGLONG ullSign) {
  return std::bit_cast<double>(std::bit_cast<ULONGLONG>(s) ^ ullSign);
}

// 2^k for whole k, |k| <= 1000, from its bits: exact.
double PowerOfTwo(double k) {
  return std::bit_cast<double>(static_cast<ULONGLONG>(static_cast<int>(k) + 1023) << 52);
}

}  // namespace

double DefinedSine(ULONGLONG ullPhase) {
  const QUARTER quarter = Quarter(ullPhase);
  const double x = quarter.x;
  double s;
  if (x <= 0.5) {
    s = x * Horner(kSine, x * x);
  } else {
    const double y = 1.0 - x;  // exact
    s = Horner(kCosine, y * y);
  }
  return WithSign(s, quarter.ullSign);
}

DEFINED_GROUP_CLONES void DefinedSines(const ULONGLONG* pullPhases, double* pdSines) {
  static_assert(std::size(kSine) == std::size(kCosine));
  constexpr ULONG G = kDefinedGroup;
  double x[G], z[G], p[G];
  ULONGLONG ullSign[G];
  // One polynomial for each value: its argument and its coefficients are
  // selected, the sine's where x <= 0.5 and the cosine's beyond, so that each
  // value goes through the very operations DefinedSine does, without a branch.
  for (ULONG j = 0; j < G; ++j) {
    const QUARTER quarter = Quarter(pullPhases[j]);
    x[j] = quarter.x;
    ullSign[j] = quarter.ullSign;
    const double y = 1.0 - x[j];
    z[j] = Selected(x[j] <= 0.5, x[j] * x[j], y * y);
    p[j] = x[j] <= 0.5 ? kSine[std::size(kSine) - 1] : kCosine[std::size(kCosine) - 1];
  }
  // Unrolled whole, so that the group stays in registers.
#pragma GCC unroll 16
  for (int k = static_cast<int>(std::size(kSine)) - 2; k >= 0; --k) {
#pragma GCC unroll 8
    for (ULONG j = 0; j < G; ++j) p[j] = p[j] * z[j] + (x[j] <= 0.5 ? kSine[k] : kCosine[k]);
  }
  for (ULONG j = 0; j < G; ++j) {
    pdSines[j] = WithSign(Selected(x[j] <= 0.5, x[j] * p[j], p[j]), ullSign[j]);
  }
}

DEFINED_GROUP_CLONES void PhasesOfTurns(const double* pdTurns, ULONGLONG* pullPhases) {
  constexpr ULONG G = kDefinedGroup;
  // Whether any is outside, gathered in an integer so that the test runs as vectors too.
  long lOutside = 0;
  for (ULONG j = 0; j < G; ++j) lOutside |= !(pdTurns[j] >= 0x1p-12) | !(pdTurns[j] < 0x1p52);
  if (lOutside != 0) {
    for (ULONG j = 0; j < G; ++j) pullPhases[j] = PhaseOfTurns(pdTurns[j]);
    return;
  }
  // t = m 2^(e - 1075), m the significand with its leading 1 and e the
  // exponent's bits, so t 2^64 is the whole number m 2^(e - 1011), 0 to 63
  // places up: its low 64 bits are the phase.
  for (ULONG j = 0; j < G; ++j) {
    const ULONGLONG ullBits = std::bit_cast<ULONGLONG>(pdTurns[j]);
    const ULONGLONG ullSignificand = (ullBits & ((1ULL << 52) - 1)) | (1ULL << 52);
    pullPhases[j] = ullSignificand << ((ullBits >> 52) - 1011);
  }
}

double DefinedExp(double x) {
  const double k = RoundedToWhole(x * kLog2E);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  const double p = Horner(kExp, r);
  // 2^k from its bits where it is a normal number, ldexp beyond: exact both ways.
  if (k < -1000 || k > 1000) return std::ldexp(p, static_cast<int>(k));
  return p * PowerOfTwo(k);
}

DEFINED_GROUP_CLONES void DefinedExps(const double* pdX, double* pdExps) {
  constexpr ULONG G = kDefinedGroup;
  double k[G], r[G], p[G];
  for (ULONG j = 0; j < G; ++j) {
    k[j] = RoundedToWhole(pdX[j] * kLog2E);
    r[j] = (pdX[j] - k[j] * kLn2High) - k[j] * kLn2Low;
    p[j] = kExp[std::size(kExp) - 1];
  }
#pragma GCC unroll 16
  for (int i = static_cast<int>(std::size(kExp)) - 2; i >= 0; --i) {
#pragma GCC unroll 8
    for (ULONG j = 0; j < G; ++j) p[j] = p[j] * r[j] + kExp[i];
  }
  // 2^k from its bits for all (k held within its range, so the loop runs as
  // vectors), then, only where the group has any, the rare k beyond by ldexp.
  long lBeyond = 0;
  for (ULONG j = 0; j < G; ++j) {
    const double kNormal = k[j] < -1000 ? -1000 : k[j] > 1000 ? 1000 : k[j];
    pdExps[j] = p[j] * PowerOfTwo(kNormal);
    lBeyond |= (k[j] < -1000) | (k[j] > 1000);
  }
  if (lBeyond == 0) return;
  for (ULONG j = 0; j < G; ++j) {
    if (k[j] < -1000 || k[j] > 1000) pdExps[j] = std::ldexp(p[j], static_cast<int>(k[j]));
  }
}

double DefinedLog(double x) {
  int e = 0;
  double m = std::frexp(x, &e);  // exact: m in [1/2, 1)
  if (m < kSqrtHalf) {
    m = m * 2.0;
    --e;
  }
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  double p = 1.0 / 23.0;
  for (int k = 21; k >= 1; k -= 2) p = p * z + 1.0 / k;
  return 2.0 * (s * p) + e * kLn2;
}

double DecibelRatio(LONG lHundredths) {
  ULONG ulSteps = lHundredths < 0 ? 0u - static_cast<ULONG>(lHundredths)
                                  : static_cast<ULONG>(lHundredths);
  double dResult = 1.0;
  double dBase = lHundredths < 0 ? kDecibelDown : kDecibelUp;
  while (ulSteps != 0) {
    if (ulSteps & 1) dResult *= dBase;
    dBase *= dBase;
    ulSteps >>= 1;
  }
  return dResult;
}
