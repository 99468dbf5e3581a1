// SPDX-License-Identifier: MIT
#include "synth/line_synthesis.h"

#include "synth/defined_math.h"

namespace {

struct COMPLEX {
  double re, im;
};

COMPLEX Times(COMPLEX a, COMPLEX b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// e^(i 2 pi k / cFrames) for k below cFrames / 2.
std::vector<COMPLEX> Turns(ULONG cFrames) {
  std::vector<COMPLEX> turns(cFrames / 2);
  const ULONGLONG ullStep = ~ULONGLONG{0} / cFrames + 1;  // 2^64 / cFrames
  for (ULONG k = 0; k < turns.size(); ++k) {
    const ULONGLONG ullPhase = ullStep * k;
    turns[k] = {DefinedSine(ullPhase + (1ULL << 62)), DefinedSine(ullPhase)};
  }
  return turns;
}

// z[n] = sum over k of Z[k] e^(i 2 pi k n / M), in place, M = z.size(): the
// iterative radix-2 form, bit-reversed order first. turns[j * cFrames / len]
// is e^(i 2 pi j / len) for a block of len.
void InverseFft(std::vector<COMPLEX>& z, const std::vector<COMPLEX>& turns, ULONG cFrames) {
  const ULONG m = static_cast<ULONG>(z.size());
  for (ULONG i = 1, j = 0; i < m; ++i) {
    ULONG bit = m >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(z[i], z[j]);
  }
  for (ULONG len = 2; len <= m; len <<= 1) {
    const ULONG ulStride = cFrames / len;
    for (ULONG first = 0; first < m; first += len) {
      for (ULONG j = 0; j < len / 2; ++j) {
        const COMPLEX a = z[first + j];
        const COMPLEX b = Times(z[first + j + len / 2], turns[j * ulStride]);
        z[first + j] = {a.re + b.re, a.im + b.im};
        z[first + j + len / 2] = {a.re - b.re, a.im - b.im};
      }
    }
  }
}

}  // namespace

std::vector<double> SignalOfLines(const std::vector<SPECTRUM_LINE>& lines, ULONG cFrames) {
  const ULONG m = cFrames / 2;
  const std::vector<COMPLEX> turns = Turns(cFrames);
  std::vector<COMPLEX> x(m + 1, COMPLEX{0, 0});  // the lines, half the rate's left at 0
  for (ULONG k = 0; k < m; ++k) {
    const ULONGLONG p = lines[k].ullPhase;
    x[k] = {lines[k].dMagnitude * DefinedSine(p + (1ULL << 62)),
            lines[k].dMagnitude * DefinedSine(p)};
  }
  x[0].im = 0;  // a real signal's line 0 is real
  // The even frames are the inverse FFT of E[k] = X[k] + X[k + m], the odd
  // ones of O[k] = (X[k] - X[k + m]) e^(i 2 pi k / cFrames), and X[k + m] is
  // the conjugate of X[m - k]: z = even + i odd is the inverse FFT of E + i O.
  std::vector<COMPLEX> z(m);
  for (ULONG k = 0; k < m; ++k) {
    const COMPLEX a = x[k];
    const COMPLEX b = {x[m - k].re, -x[m - k].im};
    const COMPLEX e = {a.re + b.re, a.im + b.im};
    const COMPLEX o = Times({a.re - b.re, a.im - b.im}, turns[k]);
    z[k] = {e.re - o.im, e.im + o.re};
  }
  InverseFft(z, turns, cFrames);
  std::vector<double> signal(cFrames);
  for (ULONG n = 0; n < m; ++n) {
    signal[2 * n] = z[n].re;
    signal[2 * n + 1] = z[n].im;
  }
  return signal;
}
