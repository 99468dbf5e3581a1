// SPDX-License-Identifier: MIT
#include "synth/fade.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "records/run_state.h"
#include "records/settings.h"
#include "synth/frame_encoder.h"

namespace {

// The table is worked out by the compiler in 64-bit whole numbers holding
// fractions of 2^62 (no floating point): T[k] = round(2^30 * sin^2(x)) with
// x = pi * k / 8192 <= pi / 4 for k <= 2048, the sine by its Taylor series
// to below 2^-62, and the upper half by the symmetry T[4096 - k] = 2^30 -
// T[k]. Each of the dozen steps truncates by at most 2^-62, so the square
// is off by far less than 2^-40 of the last place: it rounds as the exact
// value does (the tests check every entry against an independent model).
constexpr std::uint64_t kPiQ62 = 14488038916154245684ULL;  // floor(pi * 2^62)

struct Wide {
  std::uint64_t hi;
  std::uint64_t lo;
};

constexpr Wide Multiply(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xFFFFFFFF)};
}

// a * b / 2^62, truncated, for fractions below 2 of 2^62.
constexpr std::uint64_t MultiplyQ62(std::uint64_t a, std::uint64_t b) {
  const Wide p = Multiply(a, b);
  return (p.hi << 2) | (p.lo >> 62);
}

constexpr LONG LowerHalfEntry(ULONG k) {
  constexpr ULONG kDivisor = 2 * kFadeSteps;
  const std::uint64_t x = kPiQ62 / kDivisor * k + kPiQ62 % kDivisor * k / kDivisor;
  const std::uint64_t x2 = MultiplyQ62(x, x);
  std::uint64_t term = x;
  std::uint64_t sine = x;
  for (std::uint64_t n = 1; n <= 12; ++n) {
    term = MultiplyQ62(term, x2) / (2 * n * (2 * n + 1));
    sine = n % 2 != 0 ? sine - term : sine + term;
  }
  // sine^2 * 2^30 = sine^2 / 2^94 in whole numbers, rounded half up.
  const Wide square = Multiply(sine, sine);
  return static_cast<LONG>((square.hi >> 30) + ((square.hi >> 29) & 1));
}

constexpr std::array<LONG, kFadeSteps + 1> MakeTable() {
  std::array<LONG, kFadeSteps + 1> table{};
  for (ULONG k = 0; k <= kFadeSteps / 2; ++k) {
    table[k] = LowerHalfEntry(k);
    table[kFadeSteps - k] = kFadeUnity - table[k];
  }
  return table;
}

constexpr ULONGLONG kNoEnd = std::numeric_limits<ULONGLONG>::max();

ULONG cFadeFrames = 0;          // frames of each fade; 0: no fades
ULONGLONG ullNextFrame = 0;     // the frame FadeValues comes to next
ULONGLONG ullEndFrame = kNoEnd; // the first frame after the fade-out

const RunState kFadeState{cFadeFrames, ullNextFrame, ullEndFrame};

LONG GainAt(ULONGLONG ullFrame) {
  LONG lGain = ullFrame < cFadeFrames ? FadeInGain(ullFrame, cFadeFrames) : kFadeUnity;
  if (ullFrame >= ullEndFrame) return 0;
  if (ullEndFrame - ullFrame <= cFadeFrames) {
    lGain = std::min(lGain, FadeInGain(ullEndFrame - 1 - ullFrame, cFadeFrames));
  }
  return lGain;
}

}  // namespace

constexpr std::array<LONG, kFadeSteps + 1> kFadeTable = MakeTable();
static_assert(kFadeTable[0] == 0 && kFadeTable[kFadeSteps / 2] == kFadeUnity / 2 &&
              kFadeTable[kFadeSteps] == kFadeUnity);

LONG FadeInGain(ULONGLONG i, ULONG cFrames) {
  const ULONGLONG q = i * kFadeSteps;
  const ULONGLONG k = q / cFrames;
  const ULONGLONG r = q % cFrames;
  const ULONGLONG d = static_cast<ULONGLONG>(kFadeTable[k + 1] - kFadeTable[k]);
  return kFadeTable[k] + static_cast<LONG>((2 * d * r + cFrames) / (2ULL * cFrames));
}

LONG FadedValue(LONG lValue, LONG lGain) {
  const std::int64_t p = static_cast<std::int64_t>(lValue) * lGain;
  constexpr std::int64_t kHalf = std::int64_t{1} << 29;
  return static_cast<LONG>(p >= 0 ? (p + kHalf) >> 30 : -((-p + kHalf) >> 30));
}

void SetUpFade() {
  cFadeFrames = Settings.ulFadeFrames;
  ullNextFrame = 0;
  ullEndFrame = kNoEnd;
  if (cFadeFrames != 0 && RunLengthBytes() != 0) {
    ullEndFrame = RunLengthBytes() / EncodedFrameBytes();
  }
}

void FadeValues(LONG* plValues, ULONG cFrames) {
  if (cFadeFrames == 0) return;
  const ULONGLONG ullFirst = ullNextFrame;
  ullNextFrame += cFrames;
  // Most blocks lie between the fades.
  if (ullFirst >= cFadeFrames && ullEndFrame - ullNextFrame >= cFadeFrames &&
      ullNextFrame <= ullEndFrame) {
    return;
  }
  for (ULONG i = 0; i < cFrames; ++i) plValues[i] = FadedValue(plValues[i], GainAt(ullFirst + i));
}

void StartFadeOut() {
  if (cFadeFrames == 0) return;
  // During the fade-in the fade-out is its way back: as many frames as the
  // fade-in has had, so that the level only falls from here.
  const ULONGLONG ullLength = std::min<ULONGLONG>(cFadeFrames, ullNextFrame);
  ullEndFrame = std::min(ullEndFrame, ullNextFrame + ullLength);
}

ULONGLONG FramesPastFadeOut() {
  return ullNextFrame > ullEndFrame ? ullNextFrame - ullEndFrame : 0;
}

bool FadeOutEnded() { return ullNextFrame >= ullEndFrame; }
