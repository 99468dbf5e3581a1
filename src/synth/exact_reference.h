// SPDX-License-Identifier: MIT
#pragma once
// The reference steps computed in integers alone, bit for bit what the
// definition gives with every step rounded to a 64-bit mantissa, ties to
// even: the same samples on every processor, with or without x87.
#include "platform/types.h"

// A number with a 64-bit mantissa: (-1)^bNegative * ullMantissa * 2^iExponent,
// the mantissa's top bit set (or the mantissa 0 for zero).
struct ROUNDED64 {
  bool bNegative;
  int iExponent;
  ULONGLONG ullMantissa;
};

// sin((pi * s) / 2147483647) for the phase word read as signed s: pi, the
// product, the quotient and the sine each rounded to 64 bits.
ROUNDED64 ExactSine(ULONG ulWord);

// v / 2147483647 rounded to 64 bits, the ramp of the other shapes.
ROUNDED64 ExactRatio(LONG v);

// The product of lPeak and a sine or ramp rounded to 64 bits, then to a whole
// number, ties to even both times: the sample.
LONG ExactSample(const ROUNDED64& step, LONG lPeak);
