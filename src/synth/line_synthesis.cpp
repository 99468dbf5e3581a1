// SPDX-License-Identifier: MIT
#include "synth/line_synthesis.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "synth/defined_math.h"

namespace {

struct COMPLEX {
  double re, im;
};

COMPLEX Times(COMPLEX a, COMPLEX b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

// The signal's frames 2k and 2k + 1 hold the complex value k while it is worked out.
COMPLEX At(const std::vector<double>& values, std::size_t k) {
  return {values[2 * k], values[2 * k + 1]};
}
void Put(std::vector<double>& values, std::size_t k, COMPLEX c) {
  values[2 * k] = c.re;
  values[2 * k + 1] = c.im;
}

// dScale_k e^(i phase_k) for each k, into pairs of values: the sines a group
// at a time, the cosine a quarter turn on.
template <class PhaseOf, class ScaleOf>
void Turns(std::size_t cTurns, PhaseOf phaseOf, ScaleOf scaleOf, std::vector<double>& values) {
  ULONGLONG aullCosine[kDefinedGroup], aullSine[kDefinedGroup];
  double adCosine[kDefinedGroup], adSine[kDefinedGroup];
  for (std::size_t first = 0; first < cTurns; first += kDefinedGroup) {
    const std::size_t c = std::min<std::size_t>(kDefinedGroup, cTurns - first);
    for (std::size_t i = 0; i < kDefinedGroup; ++i) {
      aullSine[i] = i < c ? phaseOf(first + i) : 0;
      aullCosine[i] = aullSine[i] + (1ULL << 62);
    }
    DefinedSines(aullCosine, adCosine);
    DefinedSines(aullSine, adSine);
    for (std::size_t i = 0; i < c; ++i) {
      const double dScale = scaleOf(first + i);
      Put(values, first + i, {dScale * adCosine[i], dScale * adSine[i]});
    }
  }
}

// E + i O at k from a = X[k] and b = conj(X[m - k]) (see SignalOfLines).
COMPLEX Unpacked(COMPLEX a, COMPLEX b, COMPLEX turn) {
  const COMPLEX e = {a.re + b.re, a.im + b.im};
  const COMPLEX o = Times({a.re - b.re, a.im - b.im}, turn);
  return {e.re - o.im, e.im + o.re};
}

// z[n] = sum over k of Z[k] e^(i 2 pi k n / m), in place on m pairs of
// values: the iterative radix-2 form, bit-reversed order first.
// turns[j * cFrames / len] is e^(i 2 pi j / len) for a block of len.
void InverseFft(std::vector<double>& z, const std::vector<double>& turns, ULONG cFrames) {
  const ULONG m = cFrames / 2;
  for (ULONG i = 1, j = 0; i < m; ++i) {
    ULONG bit = m >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) {
      std::swap(z[2 * i], z[2 * j]);
      std::swap(z[2 * i + 1], z[2 * j + 1]);
    }
  }
  for (ULONG len = 2; len <= m; len <<= 1) {
    const ULONG ulStride = cFrames / len;
    for (ULONG first = 0; first < m; first += len) {
      for (ULONG j = 0; j < len / 2; ++j) {
        const COMPLEX a = At(z, first + j);
        const COMPLEX b = Times(At(z, first + j + len / 2), At(turns, j * ulStride));
        Put(z, first + j, {a.re + b.re, a.im + b.im});
        Put(z, first + j + len / 2, {a.re - b.re, a.im - b.im});
      }
    }
  }
}

}  // namespace

std::vector<double> LineTurns(ULONG cFrames) {
  const ULONGLONG ullStep = ~ULONGLONG{0} / cFrames + 1;  // 2^64 / cFrames
  std::vector<double> turns(cFrames);
  Turns(
      cFrames / 2, [ullStep](std::size_t k) { return ullStep * k; },
      [](std::size_t) { return 1.0; }, turns);
  return turns;
}

std::vector<double> SignalOfLines(const std::vector<SPECTRUM_LINE>& lines, ULONG cFrames,
                                  const std::vector<double>& turns) {
  const ULONG m = cFrames / 2;
  // turns: the unpacking's and the FFT's twiddles.
  // The lines above the last with a magnitude stay 0: a zero of either sign
  // leaves every sum that is not 0 as it is, and a sum of 0 is a sample of 0.
  std::size_t cLines = m;
  while (cLines != 0 && lines[cLines - 1].dMagnitude == 0) --cLines;
  std::vector<double> x(cFrames);
  Turns(cLines, [&lines](std::size_t k) { return lines[k].ullPhase; },
        [&lines](std::size_t k) { return lines[k].dMagnitude; }, x);
  // The even frames are the inverse FFT of E[k] = X[k] + X[k + m], the odd
  // ones of O[k] = (X[k] - X[k + m]) e^(i 2 pi k / cFrames), and X[k + m] is
  // the conjugate of X[m - k]: z = even + i odd is the inverse FFT of E + i O.
  // Line 0 of a real signal is real, and line m (half the rate) is 0. Each
  // pair k, m - k is read before either is written: in place.
  const COMPLEX first = {x[0], 0};
  Put(x, 0, Unpacked(first, {0.0, -0.0}, At(turns, 0)));
  for (ULONG k = 1; k <= m / 2; ++k) {
    const COMPLEX a = At(x, k), c = At(x, m - k);
    Put(x, k, Unpacked(a, {c.re, -c.im}, At(turns, k)));
    if (k != m - k) Put(x, m - k, Unpacked(c, {a.re, -a.im}, At(turns, m - k)));
  }
  InverseFft(x, turns, cFrames);
  return x;  // frame 2n is z[n]'s real part, 2n + 1 its imaginary part
}
