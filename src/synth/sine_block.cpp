// SPDX-License-Identifier: MIT
#include "synth/sine_block.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define TONEGEN_X86 1
#else
#define TONEGEN_X86 0
#endif

#include <algorithm>
#include <array>
#include <cstring>

#include "synth/oscillator.h"

// The sample is round(R), R = the reference's A * sin(angle), each step
// rounded to 64 bits. Here y estimates the same A * sin(pi s / K) (K = 2^31 - 1)
// in double precision, which is many times cheaper and runs two or four frames
// to a vector (SSE2 or AVX on x86, NEON on 64-bit ARM, and on processors
// without double-precision vectors, such as 32-bit ARM, the compiler's scalar
// code for the same vector operations). Whenever y
// lies within a margin T of a rounding boundary n + 1/2, the frame is
// recomputed by the reference; otherwise R lies on the same side of every
// boundary as y, and round(y) is the sample.
//
// The phase word s is reflected into [-K/2, K/2] in integers, exactly
// (sin(pi s / K) = sin(pi (+-K - s) / K)), and y = s * Q(s * s), Q being the
// Taylor polynomial of A sin(pi s / K) / s to degree 19 with A and the powers
// of 1/K taken into its coefficients.
//
// Bound on |y - R| as a fraction of A (u = 2^-53), with a_k the magnitudes of
// the polynomial's terms, sum a_k <= sinh(pi/2), sum k a_k <= 0.82:
// - the first term left off, (pi/2)^21 / 21!:                      2.6e-16
// - the coefficients, each rounded to double and its product with A
//   rounded again, within 1.05 u each: 1.05 u sum a_k              2.7e-16
// - s * s rounded: u sum k a_k                                     9.1e-17
// - Horner's rule over s * s and the product with s, 19 roundings:
//   gamma(19) sum a_k                                              4.9e-15
// - the reference: three roundings of the angle to 64 bits (pi, product,
//   quotient) move the sine by at most 3 * 2^-64 * pi, and its sine is
//   within 2^-60 (x87's C library) or rounded correctly:           1.4e-18
// Together below 5.5e-15 A, plus the reference's last rounding of A * sin to
// 64 bits, at most 2^-34 for values below 2^31. The margin
// T = A * 2^-44 + 2^-32 (5.7e-14 A + 2.3e-10) is ten and four times these,
// and sends about one frame in four thousand to the reference at full scale.

namespace {

constexpr int kTerms = 10;  // degrees 1, 3, ..., 19
constexpr LONG kFullScale = 2147483647;

// (-1)^k (pi / K)^(2k+1) / (2k+1)!, the Taylor coefficients of sin(pi s / K),
// each rounded to the nearest double: the same on every target, whatever its
// long double.
constexpr std::array<double, kTerms> kSinTaylor = {
    0x1.921fb5476710fp-30,  -0x1.4abbce6a1c4c0p-91,  0x1.466bc6841ae3ep-154,
    -0x1.32d2ccf6f35f9p-218, 0x1.5078349f96ebdp-283,  -0x1.e30750080b12dp-349,
    0x1.e8f43501c1a39p-415,  -0x1.6fadba1c6bd00p-481, 0x1.aaec32e846945p-548,
    -0x1.8a40424c7ede4p-615};

// Adding this and taking it off again rounds |y| < 2^51 to an integer, ties
// to even, in plain IEEE arithmetic.
constexpr double kRoundingShift = 0x1.8p52;

// The compiler's own vectors, of the machine's width: SSE2, which every x86-64
// has, or AVX where the processor offers it. Plain IEEE double operations,
// each rounded once (no contraction), so both compute the same bits.
using V2D = double __attribute__((vector_size(16)));
using V2Q = long long __attribute__((vector_size(16)));
using V2I = int __attribute__((vector_size(8)));
using V4D = double __attribute__((vector_size(32)));
using V4Q = long long __attribute__((vector_size(32)));
using V2U = unsigned long long __attribute__((vector_size(16)));
using V4I = int __attribute__((vector_size(16)));
using V4U = unsigned __attribute__((vector_size(16)));

struct SSE2_LANES {
  using VD = V2D;
  using VQ = V2Q;
  using VI = V2I;
  static constexpr ULONG kGroupFrames = 16;
};
struct AVX_LANES {
  using VD = V4D;
  using VQ = V4Q;
  using VI = V4I;
  static constexpr ULONG kGroupFrames = 32;
};

struct SINE_SETUP {
  std::array<double, kTerms> adCoefficients;  // A (pi / K)^(2k+1) (-1)^k / (2k+1)!
  double dNearHalf;                           // |y - n| beyond this is within T of a boundary
};

SINE_SETUP SetUp(LONG lPeak) {
  SINE_SETUP setup;
  for (int k = 0; k < kTerms; ++k) {
    setup.adCoefficients[k] = lPeak * kSinTaylor[k];  // A is exact in a double
  }
  // 1/2 - T rounds by less than 2^-54, far inside the margin's slack.
  setup.dNearHalf = 0.5 - (lPeak * 0x1p-44 + 0x1p-32);
  return setup;
}

// The phase words of four frames, from the phases of the first two and the
// step of two frames, reflected into [-K/2, K/2].
[[gnu::always_inline]] inline V4I ReflectedWords(V2U& ullPhases, V2U ullDoubleStep) {
  const V2U ullFirst = ullPhases >> 32;
  ullPhases += ullDoubleStep;
  const V2U ullSecond = ullPhases >> 32;
  ullPhases += ullDoubleStep;
  const V4I s = __builtin_shufflevector(reinterpret_cast<V4I>(ullFirst),
                                        reinterpret_cast<V4I>(ullSecond), 0, 2, 4, 6);
  const V4I bAbove = s > kFullScale / 2;
  const V4I bBelow = s < -(kFullScale / 2);
  // K - s and -K - s, in unsigned lanes where they wrap harmlessly.
  const V4U u = reinterpret_cast<V4U>(s);
  const V4I sFromTop = reinterpret_cast<V4I>(0x7FFFFFFFu - u);
  const V4I sFromBottom = reinterpret_cast<V4I>(0x80000001u - u);
  return (bAbove & sFromTop) | (bBelow & sFromBottom) | (~(bAbove | bBelow) & s);
}

// Four words as doubles, in one or two vectors.
template <class VD>
[[gnu::always_inline]] inline void Widen(V4I s, VD* pd) {
  if constexpr (sizeof(VD) == 4 * sizeof(double)) {
    pd[0] = __builtin_convertvector(s, VD);
  } else {
#if TONEGEN_X86
    // The compiler would convert the upper pair one by one.
    pd[0] = _mm_cvtepi32_pd(reinterpret_cast<__m128i>(s));
    pd[1] = _mm_cvtepi32_pd(reinterpret_cast<__m128i>(__builtin_shufflevector(s, s, 2, 3, 0, 1)));
#else
    pd[0] = __builtin_convertvector(__builtin_shufflevector(s, s, 0, 1), VD);
    pd[1] = __builtin_convertvector(__builtin_shufflevector(s, s, 2, 3), VD);
#endif
  }
}

// Estimates for the frames of one group, written to plValues, and a mask per
// vector of the lanes that lie within T of a boundary. The frames of a group
// are computed side by side, so that the long chain of dependent steps of
// each overlaps the others' in the processor.
template <class LANES>
[[gnu::always_inline]] inline void EstimateGroup(const SINE_SETUP& setup, V2U& ullPhases,
                                                 V2U ullDoubleStep, LONG* plValues,
                                                 typename LANES::VQ* pqNear) {
  using VD = typename LANES::VD;
  using VQ = typename LANES::VQ;
  using VI = typename LANES::VI;
  constexpr ULONG kLanes = sizeof(VD) / sizeof(double);
  constexpr ULONG kVectors = LANES::kGroupFrames / kLanes;
  VD x[kVectors], z[kVectors], q[kVectors];
#pragma GCC unroll 16
  for (ULONG v = 0; v < kVectors; v += 4 / kLanes) {
    Widen(ReflectedWords(ullPhases, ullDoubleStep), x + v);
  }
#pragma GCC unroll 16
  for (ULONG v = 0; v < kVectors; ++v) {
    z[v] = x[v] * x[v];
    q[v] = setup.adCoefficients[kTerms - 1] + VD{};
  }
#pragma GCC unroll 16
  for (int k = kTerms - 2; k >= 0; --k) {
#pragma GCC unroll 16
    for (ULONG v = 0; v < kVectors; ++v) {
      q[v] = q[v] * z[v] + setup.adCoefficients[k];
      // Keeps the compiler from pulling each vector's steps back into one
      // chain: it would otherwise emit them chain after chain.
#if TONEGEN_X86
      asm("" : "+x"(q[v]));
#elif defined(__aarch64__)
      asm("" : "+w"(q[v]));
#endif
    }
  }
#pragma GCC unroll 16
  for (ULONG v = 0; v < kVectors; ++v) {
    const VD y = x[v] * q[v];
    const VD n = (y + kRoundingShift) - kRoundingShift;
    const VI lRounded = __builtin_convertvector(n, VI);  // n is whole: exact
    std::memcpy(plValues + kLanes * v, &lRounded, sizeof lRounded);
    // Exact, as y and n are near and n a whole number; the sign bit cleared.
    const VD dOff = reinterpret_cast<VD>(reinterpret_cast<VQ>(y - n) & 0x7FFFFFFFFFFFFFFFLL);
    pqNear[v] = reinterpret_cast<VQ>(dOff > setup.dNearHalf);
  }
}

template <class LANES>
[[gnu::always_inline]] inline ULONG Run(LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep,
                                        LONG* plValues, ULONG cFrames) {
  constexpr ULONG kGroupFrames = LANES::kGroupFrames;
  constexpr ULONG kLanes = sizeof(typename LANES::VD) / sizeof(double);
  const SINE_SETUP setup = SetUp(lPeak);
  const V2U ullDoubleStep = V2U{} + 2 * ullStep;
  V2U ullPhases = {ullStart, ullStart + ullStep};
  ULONG cRecomputed = 0;
  LONG alPartial[kGroupFrames];
  for (ULONG ulFirst = 0; ulFirst < cFrames; ulFirst += kGroupFrames) {
    // A last, partial group is computed whole and only its first frames kept.
    const ULONG cTaken = std::min(kGroupFrames, cFrames - ulFirst);
    LONG* plGroup = cTaken == kGroupFrames ? plValues + ulFirst : alPartial;
    typename LANES::VQ aqNear[kGroupFrames / kLanes];
    EstimateGroup<LANES>(setup, ullPhases, ullDoubleStep, plGroup, aqNear);
    typename LANES::VQ qAny = {};
#pragma GCC unroll 16
    for (const auto& qNear : aqNear) qAny |= qNear;
    long long llAny = 0;
    for (ULONG lane = 0; lane < kLanes; ++lane) llAny |= qAny[lane];
    if (llAny != 0) {
      for (ULONG i = 0; i < cTaken; ++i) {
        if (aqNear[i / kLanes][i % kLanes] == 0) continue;
        const ULONG ulWord = static_cast<ULONG>((ullStart + (ulFirst + i) * ullStep) >> 32);
        plGroup[i] = ReferenceSample(ReferenceSine(ulWord), lPeak);
        ++cRecomputed;
      }
    }
    if (plGroup == alPartial) std::copy_n(alPartial, cTaken, plValues + ulFirst);
  }
  return cRecomputed;
}

ULONG Run128(LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep, LONG* plValues, ULONG cFrames) {
  return Run<SSE2_LANES>(lPeak, ullStart, ullStep, plValues, cFrames);
}

#if TONEGEN_X86
[[gnu::target("avx")]] ULONG RunAvx(LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep,
                                    LONG* plValues, ULONG cFrames) {
  return Run<AVX_LANES>(lPeak, ullStart, ullStep, plValues, cFrames);
}
#endif

}  // namespace

SINE_VECTORS WidestSineVectors() {
#if TONEGEN_X86
  // Asked once; the answer does not change while the process runs.
  static const SINE_VECTORS vectors = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? SINE_VECTORS::kAvx : SINE_VECTORS::k128;
  }();
  return vectors;
#else
  return SINE_VECTORS::k128;
#endif
}

ULONG SineValues(SINE_VECTORS vectors, LONG lPeak, ULONGLONG ullStart, ULONGLONG ullStep,
                 LONG* plValues, ULONG cFrames) {
#if TONEGEN_X86
  if (vectors == SINE_VECTORS::kAvx) return RunAvx(lPeak, ullStart, ullStep, plValues, cFrames);
#else
  (void)vectors;
#endif
  return Run128(lPeak, ullStart, ullStep, plValues, cFrames);
}
