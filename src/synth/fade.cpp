// SPDX-License-Identifier: MIT
#include "synth/fade.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

Fade RunFade;
const RunState kFadeState{RunFade};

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

LONG Fade::GainAt(ULONGLONG ullFrame) const {
  LONG lGain = ullFrame < cFadeFrames_ ? FadeInGain(ullFrame, cFadeFrames_) : kFadeUnity;
  if (ullFrame >= ullEndFrame_) return 0;
  if (ullEndFrame_ - ullFrame <= cFadeFrames_) {
    lGain = std::min(lGain, FadeInGain(ullEndFrame_ - 1 - ullFrame, cFadeFrames_));
  }
  return lGain;
}

void Fade::Apply(LONG* plValues, ULONG cFrames, ULONG cPerFrame) {
  if (cFadeFrames_ == 0) return;
  const ULONGLONG ullFirst = ullNextFrame_;
  ullNextFrame_ += cFrames;
  // Most blocks lie between the fades.
  if (ullFirst >= cFadeFrames_ && ullEndFrame_ - ullNextFrame_ >= cFadeFrames_ &&
      ullNextFrame_ <= ullEndFrame_) {
    return;
  }
  for (ULONG i = 0; i < cFrames; ++i) {
    const LONG lGain = GainAt(ullFirst + i);
    for (ULONG c = 0; c < cPerFrame; ++c) {
      plValues[i * cPerFrame + c] = FadedValue(plValues[i * cPerFrame + c], lGain);
    }
  }
}

void Fade::StartFadeOut() {
  if (cFadeFrames_ == 0) return;
  // During the fade-in the fade-out is its way back: as many frames as the
  // fade-in has had, so that the level only falls from here.
  const ULONGLONG ullLength = std::min<ULONGLONG>(cFadeFrames_, ullNextFrame_);
  ullEndFrame_ = std::min(ullEndFrame_, ullNextFrame_ + ullLength);
}

ULONGLONG Fade::FramesPastFadeOut() const {
  return ullNextFrame_ > ullEndFrame_ ? ullNextFrame_ - ullEndFrame_ : 0;
}

void SetUpFade() {
  const ULONG cFadeFrames = Settings.ulFadeFrames;
  const ULONGLONG ullLength = RunLengthBytes();
  RunFade = Fade({cFadeFrames, cFadeFrames != 0 && ullLength != 0
                                   ? ullLength / EncodedFrameBytes()
                                   : kNoFadeEnd});
}

void FadeValues(LONG* plValues, ULONG cFrames, ULONG cPerFrame) {
  RunFade.Apply(plValues, cFrames, cPerFrame);
}
void StartFadeOut() { RunFade.StartFadeOut(); }
ULONGLONG FramesPastFadeOut() { return RunFade.FramesPastFadeOut(); }
bool FadeOutEnded() { return RunFade.FadeOutEnded(); }
