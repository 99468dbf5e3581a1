// SPDX-License-Identifier: MIT
#pragma once
// The functions the signals beyond the /w waveforms are defined by: plain
// IEEE double operations in a fixed order, none fused (the synthesis code is
// built without contraction), their constants written here rather than taken
// from the C library, so that every processor computes the same bits. They
// are the definition itself, not estimates of something else.
#include <bit>
#include <cmath>

#include "platform/types.h"

// sin(2 pi p / 2^64) for a phase p: reflected into a quarter of the cycle in
// integers, then a Taylor polynomial of degree 19 (the sine) or 18 (the
// cosine of the rest), by Horner's rule. Within 2^-52 of the true sine.
double DefinedSine(ULONGLONG ullPhase);

// e^x: x = k ln 2 + r, k whole and |r| <= ln 2 / 2 (ln 2 in two parts, the
// first exact in any product with k), e^r by its Taylor polynomial of degree
// 13, times 2^k.
double DefinedExp(double x);

// ln x for x > 0: x = m 2^e, m in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh((m - 1) / (m + 1)) by its series to degree 23.
double DefinedLog(double x);

// On x86-64 the functions that work on groups are also compiled for AVX2 and
// AVX-512, the one for the processor chosen when the program starts: the
// same IEEE operations in wider vectors, never fused (contraction is off), so
// the same bits. Not under ThreadSanitizer: the loader runs the resolvers
// that choose the clones before its runtime is up. Groups of 64-bit
// multiplications are compiled for AVX-512 alone, which has them as vector
// instructions: AVX2 builds each from three narrower ones, slower than the
// plain loop.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define DEFINED_GROUP_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#define DEFINED_AVX512_CLONES __attribute__((target_clones("arch=x86-64-v4", "default")))
#else
#define DEFINED_GROUP_CLONES
#define DEFINED_AVX512_CLONES
#endif

// DefinedSine and DefinedExp of kDefinedGroup values side by side, each the
// bits the single function gives: the same operations, in loops over the
// group that the compiler runs as vectors, with no branch between the sine's
// two polynomials (each value's argument and coefficients are selected). 64
// values are enough independent chains to hide the latency of each step of
// the polynomials in AVX-512 registers.
inline constexpr ULONG kDefinedGroup = 64;
void DefinedSines(const ULONGLONG* pullPhases, double* pdSines);
void DefinedExps(const double* pdX, double* pdExps);

// The nearest whole number, ties to even, for |d| < 2^51: added to 1.5 * 2^52,
// where the doubles are the whole numbers, and taken off again (exact). The
// same as nearbyint, without a call.
inline double RoundedToWhole(double d) {
  constexpr double kShift = 0x1.8p52;
  return (d + kShift) - kShift;
}

// v as a double, the one rounding of the conversion: its high and low 32 bits
// are each put into the significand of a power of two that is taken off again
// (exact), and the two parts added. Integer and double operations only, as
// AVX2 has no vector conversion of 64-bit integers.
[[gnu::always_inline]] inline double DoubleOf(ULONGLONG v) {
  const double dHigh = std::bit_cast<double>(0x4530000000000000ULL | (v >> 32)) - 0x1p84;
  const double dLow = std::bit_cast<double>(0x4330000000000000ULL | (v & 0xFFFFFFFFULL)) - 0x1p52;
  return dHigh + dLow;
}

// The fraction of a turn t - floor(t) (exact in doubles) as a phase of 2^64.
// Inline and without a branch, as the frame-by-frame sweep calls it for every frame.
inline ULONGLONG PhaseOfTurns(double dTurns) {
  const double dFraction = dTurns - std::floor(dTurns);  // in [0, 1]
  // 1 where a tiny negative t rounds to a whole turn: that is phase 0.
  return static_cast<ULONGLONG>((dFraction - std::floor(dFraction)) * 0x1p64);
}

// PhaseOfTurns of kDefinedGroup turns side by side. Where all are in
// [2^-12, 2^52) the phase is taken from the bits of the turns, as vectors.
void PhasesOfTurns(const double* pdTurns, ULONGLONG* pullPhases);

// a where bA, else b, by their bits: both are computed whatever bA is, so
// that neither is moved behind a branch, which would keep a loop from running
// as vectors on targets without masked operations (AVX2).
[[gnu::always_inline]] inline double Selected(bool bA, double a, double b) {
  const ULONGLONG ullA = 0 - static_cast<ULONGLONG>(bA);
  return std::bit_cast<double>((std::bit_cast<ULONGLONG>(a) & ullA) |
                               (std::bit_cast<ULONGLONG>(b) & ~ullA));
}

// d rounded to the nearest whole number, ties to even, within the signed
// 32-bit values that are a sample's negation too: +-2147483647. Selects
// rather than branches, so that groups of values run as vectors.
inline LONG SampleOf(double d) {
  constexpr double kMost = 2147483647.0;
  const double dBelow = Selected(d < kMost, d, kMost);
  return static_cast<LONG>(RoundedToWhole(Selected(dBelow > -kMost, dBelow, -kMost)));
}

// 10^(h / 2000): h hundredths of a decibel as an amplitude ratio, by
// square-and-multiply of 10^(-1/2000) or 10^(1/2000), lowest bit first.
double DecibelRatio(LONG lHundredths);
